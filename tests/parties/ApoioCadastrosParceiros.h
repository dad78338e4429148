#pragma once

// What the tests of the parties' registers share: driving a register (tests/catalogue), the
// builders of their rows, the scripted prompts and the database clone.

#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ConstrutoresCadastros.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

namespace tulvar::test::cadastro {
inline QString S(const char* s) {
    return QString::fromUtf8(s);
}

using tulvar::test::naPesquisa;
} // namespace tulvar::test::cadastro
