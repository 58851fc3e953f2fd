// The text order of the database: plain ASCII takes a short way through the comparison, and it
// must order exactly as the general rule does (case folded for every letter, accented ones too;
// the shorter text as if padded with blanks).

#include "platform/dao/Dao.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <string>

namespace {

// The general rule written out code point by code point.
int Regola(const QString& a, const QString& b) {
    auto punti = [](const QString& s) {
        std::u32string u;
        for (char32_t c : s.toUcs4()) u.push_back(QChar::toCaseFolded(c));
        return u;
    };
    std::u32string pa = punti(a), pb = punti(b);
    const size_t n = std::max(pa.size(), pb.size());
    pa.resize(n, U' ');
    pb.resize(n, U' ');
    return pa < pb ? -1 : (pb < pa ? 1 : 0);
}

int Segno(int v) {
    return (v > 0) - (v < 0);
}

TEST(Collazione, CasiNoti) {
    const struct {
        const char* a;
        const char* b;
        int segno;
    } casi[] = {
        {"AB", "ab  ", 0},   {"", "   ", 0},     {"", "", 0},         {"a", "B", -1},     {"Z", "a", 1},
        {"A\t", "A", -1},    {"A!", "A", 1},     {"ab", "abc", -1},   {"9", "a", -1},     {" a", "a", -1},
        {"é", "É", 0},       {"e", "é", -1},     {"z", "é", -1},      {"ÀB", "àb ", 0},   {"Aé", "AÉ", 0},
        {"Ab", "aÉ", -1},    {"ß", "SS", 1},     {"ART1", "art10", -1}, {"L1", "l1", 0}, {"R00001", "R00002", -1},
    };
    for (const auto& c : casi) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(Segno(dao::compareText(a, b)), c.segno) << c.a << " | " << c.b;
        EXPECT_EQ(Segno(dao::compareText(b, a)), -c.segno) << c.b << " | " << c.a;
        EXPECT_EQ(Regola(a, b), c.segno) << c.a << " | " << c.b;
    }
}

// Texts of letters of both cases, digits, blanks, tabs, punctuation and accented letters, with
// the non-ASCII ones anywhere: before, inside and after a plain prefix, and in the padded tail.
TEST(Collazione, ComeLaRegolaSuTestiMisti) {
    const QStringList alfabeto = {"a", "A", "z", "Z", "m", "0", "9", " ", "\t", "~", "_", "[", "!",
                                  "é", "É", "è", "ß", "ÿ", "Ω", "ω", "€", "ñ", "Ñ", "İ", "😀"};
    std::mt19937 caso(20261217);
    auto testo = [&] {
        QString s;
        const int n = int(caso() % 8);
        for (int i = 0; i < n; ++i) s += alfabeto[int(caso() % alfabeto.size())];
        return s;
    };
    for (int i = 0; i < 50000; ++i) {
        QString a = testo(), b = testo();
        if (caso() % 3 == 0) b = a.left(int(caso() % (a.size() + 1))) + b;  // a shared prefix
        ASSERT_EQ(Segno(dao::compareText(a, b)), Regola(a, b))
            << a.toStdString() << " | " << b.toStdString();
    }
}

// The engine sorts and seeks with the same comparison: a text column ordered by the engine is in
// the rule's order, and an equality search finds every text the rule calls equal.
TEST(Collazione, LIndiceOrdinaComeLaRegola) {
    QTemporaryDir dir;
    dao::Database db = dao::Database::create(dir.filePath("c.mdb"));
    dao::TableDef t("Testi");
    t.appendField(dao::FieldInfo("Testo", dao::dbText, 20).zeroLength());
    t.appendIndex(dao::IndexInfo("Testo", "Testo"));
    db.appendTableDef(t);
    const QStringList testi = {"b", "A", "a ", "É", "e", "", " ", "ß", "ss", "Z9", "z10", "é1", "E1", "~", "\tA", "Ω"};
    for (const QString& s : testi) db.execute("INSERT INTO Testi (Testo) VALUES (?)", {s});
    QStringList ordinati;
    for (auto rs = db.openRecordset("SELECT Testo FROM Testi ORDER BY Testo"); !rs.eof(); rs.moveNext())
        ordinati << rs.value(0).toString();
    ASSERT_EQ(ordinati.size(), testi.size());
    for (int i = 1; i < ordinati.size(); ++i)
        EXPECT_LE(Regola(ordinati[i - 1], ordinati[i]), 0) << ordinati[i - 1].toStdString() << " | "
                                                           << ordinati[i].toStdString();
    for (const QString& s : testi) {
        int uguali = 0;
        for (const QString& altro : testi) uguali += Regola(s, altro) == 0;
        auto rs = db.openRecordset("SELECT count(*) FROM Testi WHERE Testo = ?", {s});
        EXPECT_EQ(rs.value(0).toInt(), uguali) << s.toStdString();
    }
}

}  // namespace
