// File-name patterns as the window system's file dialogs read them: '*' any run of
// characters, '?' one character, letters of either case alike, several patterns
// separated by ';'.
#pragma once
#include <string_view>

namespace plat::ui {
// name and patterns are code page 932.
bool MatchesPattern(std::string_view name, std::string_view pattern);
bool MatchesAnyPattern(std::string_view name, std::string_view patterns);
}  // namespace plat::ui
