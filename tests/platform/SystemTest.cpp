/*
 * Checks that the temporary folder exists and its path ends in a slash, and that number separators
 * follow the locale scope in force.
 */
#include "platform/System.h"
#include "platform/Vb.h"

#include "TempRoot.h"

#include <QDir>

class SystemTest : public TempRootTest {};

TEST_F(SystemTest, TempPathEndsWithASeparator) {
    const QString t = platform::System::tempPath();
    EXPECT_TRUE(t.endsWith(u'/'));
    EXPECT_TRUE(QDir(t).exists());
}

TEST_F(SystemTest, SeparatorsFollowTheProgramsLocale) {
    {
        // The inner block ends the Italian scope before the English one begins.
        vb::LocaleScope it(vb::Locale::italian());
        EXPECT_EQ(platform::System::decimalSeparator(), u',');
        EXPECT_EQ(platform::System::thousandsSeparator(), u'.');
    }
    vb::LocaleScope en(vb::Locale::english());
    EXPECT_EQ(platform::System::decimalSeparator(), u'.');
}
