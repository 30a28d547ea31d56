// Standard input, output and error made to exist before anything else is opened.
//
// A program started with descriptor 0, 1 or 2 closed (`prog >&-`, a careless service manager)
// would give that number to the first file it opens, and every line meant for standard output or
// error would land in the trace or at the head of a recording. Each closed one of the three is
// therefore opened on /dev/null first: what would have been printed is lost, as its closing asked,
// and the outputs get descriptors of their own.
//
// Usage (the first line of the host):
//   OpenClosedStandardDescriptors();
//   if (StandardDescriptorWasClosed(STDOUT_FILENO)) ...   // a line printed there was not seen
//
// Should /dev/null itself be missing, the program ends at once with kExitBadUsage (with a line on
// standard error when that one is open), since no output could then be trusted to its file.
#pragma once

void OpenClosedStandardDescriptors();
// Whether descriptor 0, 1 or 2 was closed when OpenClosedStandardDescriptors looked, so that
// whoever prints there can tell a person that the line went nowhere.
bool StandardDescriptorWasClosed(int fd);
