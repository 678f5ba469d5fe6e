#pragma once

#include <unicode/utrans.h>

// ICU's transliterators, which map text between full and half width: they come with ICU's
// i18n library, whose code would otherwise be linked into every start (tovane-cli links ICU's
// code in, and the transliterators bring with them most of its relocated tables) although only
// text beyond ASCII needs them. Loaded when the first such text is mapped.
namespace loaded {

// ICU's C functions carry its version in their names (utrans_openU_72): the names below are
// macros that the header renames, and are looked up as renamed.
// clang-format off
#define TOVANE_ICU_I18N_FUNCTIONS(X) X(utrans_openU) X(utrans_close) X(utrans_transUChars)
// clang-format on

struct IcuI18n
{
#define TOVANE_ICU_I18N_MEMBER(name) decltype(&::name) name = nullptr;
    TOVANE_ICU_I18N_FUNCTIONS(TOVANE_ICU_I18N_MEMBER)
#undef TOVANE_ICU_I18N_MEMBER
};

// The library, or nullptr when it cannot be loaded; loaded once and kept.
const IcuI18n* LoadIcuI18n();

} // namespace loaded
