#include "platform/Registry.h"

#include "TempRoot.h"

using platform::Registry;

class RegistryTest : public TempRootTest {};

TEST_F(RegistryTest, SetValueCreatesTheFileWithOneSectionPerKey) {
    // The root constant is written out in full in the header, and sections follow the order in
    // which they were first written.
    ASSERT_TRUE(Registry::setValue(Registry::Users, ".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main", "Version",
                                   "19.0.1"));
    ASSERT_TRUE(Registry::setValue(Registry::CurrentUser, "Software\\Microsoft\\Internet Explorer\\Main",
                                   "FullScreen", "yes"));
    EXPECT_EQ(readBytes(path("registry.ini")),
              QByteArray("[HKEY_USERS\\.DEFAULT\\Software\\Vorandel\\Orvelpro\\Main]\r\n"
                         "Version=19.0.1\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main]\r\n"
                         "FullScreen=yes\r\n"));
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCase) {
    ASSERT_TRUE(
        Registry::setValue("HKEY_USERS\\.DEFAULT\\Software\\Vorandel\\Orvelpro\\Main", "Version", "1"));
    ASSERT_TRUE(
        Registry::setValue("hkey_users\\.default\\SOFTWARE\\vorandel\\orvelpro\\main\\", "VERSION", "2"));
    // Case, a leading or trailing backslash and the short form HKU all lead to the value set
    // above. The same subkey under another root is a different key and reads as empty.
    EXPECT_EQ(Registry::value(Registry::Users, "\\.Default\\Software\\Vorandel\\Orvelpro\\Main", "version"),
              "2");
    EXPECT_EQ(Registry::value("HKU\\.DEFAULT\\Software\\Vorandel\\Orvelpro\\Main", "Version"), "2");
    EXPECT_EQ(Registry::value("HKEY_CURRENT_USER\\.DEFAULT\\Software\\Vorandel\\Orvelpro\\Main", "Version"),
              "");
}

TEST_F(RegistryTest, MissingKeysAndValuesReadAsEmpty) {
    // read tells a missing value from an empty one; value turns both into an empty string.
    EXPECT_FALSE(Registry::read("HKEY_USERS\\Nothing", "Version").has_value());  // no file yet
    ASSERT_TRUE(Registry::setValue("HKEY_USERS\\A", "x", "1"));
    EXPECT_FALSE(Registry::read("HKEY_USERS\\A", "y").has_value());
    EXPECT_FALSE(Registry::read("HKEY_USERS\\B", "x").has_value());
    EXPECT_EQ(Registry::value("HKEY_USERS\\B", "x"), "");
}

TEST_F(RegistryTest, ValuesComeBackExactlyAsWritten) {
    // These would be changed by ProfileIni::read: it trims blanks, drops enclosing quotes and cuts
    // at 126 characters. Here the padding, the quotes and all 300 characters must survive.
    const QString values[] = {" padded ", QString(300, u'x'),         "a=b;c", "\"quoted\"",
                              "",         QString::fromUtf8("perché")};
    for (const QString& v : values) {
        ASSERT_TRUE(Registry::setValue("HKEY_CURRENT_USER\\Software\\T", "V", v));
        EXPECT_EQ(Registry::read("HKEY_CURRENT_USER\\Software\\T", "V"), v);
    }
    // An empty name is accepted here, unlike an empty key in ProfileIni::write, and stands for the
    // key's default value.
    ASSERT_TRUE(Registry::setValue("HKEY_CURRENT_USER\\Software\\T", "", "default value"));
    EXPECT_EQ(Registry::value("HKEY_CURRENT_USER\\Software\\T", ""), "default value");
}

TEST_F(RegistryTest, AValueEndsAtItsFirstNul) {
    // QString can hold a NUL, so 7 characters go in and only the 3 before it come back.
    ASSERT_TRUE(Registry::setValue("HKEY_USERS\\A", "x", QString("abc") + QChar(0) + "def"));
    EXPECT_EQ(Registry::value("HKEY_USERS\\A", "x"), "abc");
}

TEST_F(RegistryTest, DeleteValue) {
    ASSERT_TRUE(Registry::setValue("HKEY_USERS\\A", "x", "1"));
    ASSERT_TRUE(Registry::deleteValue("hkey_users\\a", "X"));
    EXPECT_FALSE(Registry::read("HKEY_USERS\\A", "x").has_value());
}
