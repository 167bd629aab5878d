// Effects (an animation of the effect table at a stage position) and pictures (a
// picture file shown on the stage) of the stage-play mode.
// Placeholder: filled in by the effects and pictures.
#pragma once

class cEffect {};
class cPicture {};
