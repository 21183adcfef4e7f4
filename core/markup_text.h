// Text for HTML, SVG and XML, written once for the build sheet and the plots.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text with & < > " ' written as character references, so that it
// stands as itself inside an element or a quoted attribute.
std::string MarkupEscaped(std::string_view text);

}  // namespace corvane
