// The query part of the page's address ("?program=torvashow&adapter=cga"), read from the
// browser; both instances of the module on a page (the run on show and the GIF recorder) read
// the same one, so a recording is always of the run the link describes.
//
// Usage:  PageParams params = ReadPageParams(PageQuery());
#pragma once

#include <string>

std::string PageQuery();
