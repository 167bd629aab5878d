// A message on the stage: a text window, a timer, or a small rising icon.
// Placeholder: filled in by the messages.
#pragma once

class cMessage {
 public:
  // The set-up, arguments in the order of the message record (text may be null).
  void Setup(int kind, const char* text, int iconKind, int iconNumber, int iconExtra, int posKind, int blockX,
             int blockY, int offsetX, int offsetY, int keepOnScreen, int fixPos, int durationKind, int countdown,
             int countWhileWaiting, int anchorKey, int instant, int insertVars, int refresh, int refreshInterval,
             int window, int hasId, int id, int keepSurface);
};
