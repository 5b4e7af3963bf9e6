#include "app/Theme.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QFont FormFamilyFont(qreal points)
{
    QFont font(QString::fromLatin1(Theme::kFormFamily));
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    return font;
}

// Where the form family is missing (it is a Windows font), its fonts are
// taken from the substitute, or from Arial, whose metrics it shares, before
// the system's own choice of some other sans face. Registered as the
// application object is built, before any window picks a font.
void RegisterFormFamilySubstitutes()
{
    QFont::insertSubstitutions(QString::fromLatin1(Theme::kFormFamily),
                               {QString::fromLatin1(Theme::kFormFamilySubstitute), QStringLiteral("Arial")});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(RegisterFormFamilySubstitutes)

namespace Theme {

QFont FormFont() { return FormFamilyFont(8); }

QFont LinkFont()
{
    QFont font = FormFamilyFont(9.75);
    font.setUnderline(true);
    return font;
}

} // namespace Theme
