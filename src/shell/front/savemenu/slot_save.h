// Writing the live story progress into a save slot, with what the player is told when
// the file cannot be written.
#pragma once

// Saves g_Progress into story slot n.  On a failure (the record has logged the path)
// an error box names the file and every slot summary is read again from the disk, so
// the list shows what the slots really hold.  True when the slot was written.
bool SaveStorySlot(int n);
