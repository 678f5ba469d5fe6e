#include "window/fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace window {
namespace {

const QString kListFont = QStringLiteral("ＭＳ ゴシック");
const QString kProportionalFont = QStringLiteral("ＭＳ Ｐゴシック");

// The family the font database really has for a name of the layout: the named font when
// installed, else its substitute. Asking for the substitute by name spares the database a search
// for a missing family at every new size, style and script, which doubled the window's start.
QString InstalledFamily(const QString& family)
{
    // The list of families, not hasFamily: that also resolves the name through fontconfig's
    // aliases, a search as costly as the one this spares.
    if (QFontDatabase::families().contains(family))
        return family;
    const QStringList substitutes = QFont::substitutes(family);
    return substitutes.isEmpty() ? family : substitutes.first();
}

QFont MakeFont(const QString& family, double points, bool underline = false)
{
    static const QString list = InstalledFamily(kListFont);
    static const QString proportional = InstalledFamily(kProportionalFont);
    QFont font(family == kListFont ? list : proportional);
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}

} // namespace

void InstallFontSubstitutes()
{
    // The layout names the Windows fonts; IPA's fonts have the same metrics where it matters:
    // a full-width character is exactly two half-width ones wide.
    QFont::insertSubstitution(kListFont, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(kProportionalFont, QStringLiteral("IPAPGothic"));
}

QFont FontOf(ui::FontKind kind)
{
    switch (kind) {
    case ui::FontKind::Options:
        return MakeFont(kListFont, 9);
    case ui::FontKind::Lists:
        return MakeFont(kListFont, 12);
    case ui::FontKind::Input:
        return MakeFont(kProportionalFont, 11.25);
    case ui::FontKind::Link:
        return MakeFont(kProportionalFont, 9, true);
    case ui::FontKind::Window:
        break;
    }
    return MakeFont(kProportionalFont, 9);
}

} // namespace window
