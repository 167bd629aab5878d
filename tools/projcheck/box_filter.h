// The check answers the system's message boxes itself and reports each one as a problem
// line; the platform layer still writes every box it answers to stderr.  The filter
// keeps those lines off stderr and passes everything else (a sanitizer's report among
// it) through unchanged.
#pragma once

// Sends stderr through a filter process that drops the answered-box lines.  Called
// first thing in main, before any thread starts.  Does nothing when it cannot be set up.
void StartBoxLineFilter();
// Closes stderr's pipe and waits until the filter has passed on all it was given.
void StopBoxLineFilter();
