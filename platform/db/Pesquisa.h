#pragma once

#include <QString>

// The text a user searches by, as it reaches a LIKE: checked for what the database cannot hold,
// and with the user's own "%" and "_" matched as themselves.

namespace tulvar::db {

// Where the search's own wildcard goes: after the text (the type-ahead prefix) or on both sides;
// `Padrao`: the text is a pattern the program itself set (a start value of "%" listing every
// row), taken as it is with the "%" after it.
enum class Like { Prefixo, Contem, Padrao };

// The escape clause every pattern of likePattern is matched with: " LIKE :p" + kLikeEscape.
inline constexpr const char* kLikeEscape = " ESCAPE '!'";

// Throws Failure, before any query, when the text holds a NUL (which would cut the parameter) or
// a character the database's encoding (Latin-1) cannot hold (it would be searched as another).
void checkSearchText(const QString& text);

// The checked text as a LIKE pattern under kLikeEscape: "%", "_" and "!" typed by the user are
// escaped (not in a `Padrao`), the search's own "%" added as `modo` says.
QString likePattern(const QString& text, Like modo);

} // namespace tulvar::db
