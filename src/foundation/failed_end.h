// The close that follows an error the user has been told of (an error box, a log line):
// the main window is asked to close, and the program's end that follows is a failed end
// (exit status 1), whatever way the close then takes.
#pragma once

// Posts WM_CLOSE to the main window and marks the end failed.
void CloseAfterError();
// True once a close after an error was asked for.
bool FailedEndAsked();
// How many closes after an error were asked for so far.
int FailedEndCount();
