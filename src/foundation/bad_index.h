// Whether a bad index was met (ReportBadIndex, safe_container.h): the program's end that
// follows one is a failed end.
#pragma once

bool BadIndexReported();
// How many bad indexes were met so far.
int BadIndexCount();
