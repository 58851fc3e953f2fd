// Every text the program puts in a box has its row in the string table, in all six languages: the
// sources are read, so a new message without a row fails here rather than at a foreign stand.

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/TabellaStringhe.h"
#include "base/Traduzione.h"

#include "support/RootedTest.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;
using frame::TabellaStringhe;

namespace {

// A C++ string literal as the sources write texts: u"..."_s (adjacent pieces joined),
// QStringLiteral("...") or a plain "...".
const QString kLetterale =
    uR"re((?:u"(?:[^"\\]|\\.)*"(?:\s*u?"(?:[^"\\]|\\.)*")*_s|QStringLiteral\((?:\s*"(?:[^"\\]|\\.)*")+\s*\)|"(?:[^"\\]|\\.)*"))re"_s;

// The text a literal stands for.
QString Testo(const QString& letterale) {
    static const QRegularExpression pezzo(uR"re("((?:[^"\\]|\\.)*)")re"_s);
    QString grezzo;
    for (const auto& m : pezzo.globalMatch(letterale)) grezzo += m.captured(1);
    QString out;
    for (qsizetype i = 0; i < grezzo.size(); ++i) {
        if (grezzo[i] != u'\\' || i + 1 == grezzo.size()) {
            out += grezzo[i];
            continue;
        }
        const QChar c = grezzo[++i];
        out += c == u'r' ? QChar(u'\r') : c == u'n' ? QChar(u'\n') : c;
    }
    return out;
}

// The first argument of the call whose "(" ends at `da`: up to the first comma or closing bracket
// outside brackets and literals.
QString PrimoArgomento(const QString& s, qsizetype da) {
    int profondita = 0;
    bool inTesto = false;
    for (qsizetype j = da; j < s.size(); ++j) {
        const QChar c = s[j];
        if (inTesto) {
            if (c == u'\\') ++j;
            else if (c == u'"') inTesto = false;
        } else if (c == u'"') {
            inTesto = true;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++profondita;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (profondita-- == 0) return s.mid(da, j - da);
        } else if (c == u',' && profondita == 0) {
            return s.mid(da, j - da);
        }
    }
    return s.mid(da);
}

bool HaLettere(const QString& t) {
    for (QChar c : t)
        if (c.isLetter()) return true;
    return false;
}

struct Esame {
    QStringList senzaRiga;    // texts without a row in every language
    QStringList composti;     // literals glued to a variable part outside the table's reach

    void Serve(const QString& testo, const QString& dove) {
        if (!HaLettere(testo)) return;
        const auto it = gDizionario.constFind(TabellaStringhe::Chiave(testo));
        bool completa = it != gDizionario.cend();
        for (int lingua = 1; completa && lingua <= 6; ++lingua)
            completa = TabellaStringhe::Testo(lingua, *it - 10000).has_value();
        if (!completa) senzaRiga << dove + u": "_s + testo;
    }

    void Leggi(const QString& s, const QString& file) {
        const auto riga = [&](qsizetype pos) { return file + u':' + QString::number(s.left(pos).count(u'\n') + 1); };
        static const QRegularExpression tradotto(uR"re(\bTraduci(?:Testo)?\(\s*()re"_s + kLetterale + uR"re()\s*\))re"_s);
        for (const auto& m : tradotto.globalMatch(s)) Serve(Testo(m.captured(1)), riga(m.capturedStart()));

        // The boxes: those that look their text up in the table take a whole literal; any other
        // literal is looked up by the caller (Traduci, TraduciTesto with %1 for the variable part).
        static const QRegularExpression scatola(
            uR"re((?<![\w:])(Msg::Messaggio|platform::Ui::messageBox|Avviso|AvvisoServizio|Domanda)\()re"_s);
        static const QRegularExpression intero(u"^\\s*"_s + kLetterale + u"\\s*$"_s);
        static const QRegularExpression ramo(u"([?:]\\s*)("_s + kLetterale + u")(\\s*)(?=:|$)"_s);
        static const QRegularExpression annidato(uR"re(\b(?:Traduci(?:Testo)?|Domanda)\(\s*)re"_s + kLetterale);
        static const QRegularExpression letterale(kLetterale);
        for (const auto& m : scatola.globalMatch(s)) {
            const bool traduce = m.captured(1) == u"Msg::Messaggio"_s || m.captured(1) == u"Avviso"_s ||
                                 m.captured(1) == u"Domanda"_s;
            QString arg = PrimoArgomento(s, m.capturedEnd());
            if (traduce && intero.match(arg).hasMatch()) {
                Serve(Testo(arg), riga(m.capturedStart()));
                continue;
            }
            for (const auto& n : annidato.globalMatch(arg)) Serve(Testo(n.captured(0)), riga(m.capturedStart()));
            arg.replace(annidato, u"X"_s);
            if (traduce) {
                for (const auto& r : ramo.globalMatch(arg)) Serve(Testo(r.captured(2)), riga(m.capturedStart()));
                arg.replace(ramo, u"\\1X\\3"_s);
            }
            for (const auto& l : letterale.globalMatch(arg))
                if (HaLettere(Testo(l.captured(0)))) composti << riga(m.capturedStart()) + u": "_s + arg.simplified();
        }
    }
};

class MessaggiTradotti : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        ModuleMain::CaricaDizionario();
    }
};

}  // namespace

TEST_F(MessaggiTradotti, OgniTestoDiUnaScatolaHaLaSuaRigaInSeiLingue) {
    Esame esame;
    const QString sorgenti = QStringLiteral(ORVEL_SORGENTI);
    QDirIterator it(sorgenti, {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    int letti = 0;
    while (it.hasNext()) {
        const QString percorso = it.next();
        const QString file = percorso.mid(sorgenti.size() + 1);
        if (file.startsWith(u"platform/"_s)) continue;  // the stand-ins show what they are given
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << percorso.toStdString();
        esame.Leggi(QString::fromUtf8(f.readAll()), file);
        ++letti;
    }
    ASSERT_GT(letti, 100);
    EXPECT_TRUE(esame.senzaRiga.isEmpty()) << esame.senzaRiga.join(u'\n').toStdString();
    EXPECT_TRUE(esame.composti.isEmpty()) << esame.composti.join(u'\n').toStdString();
}

// The examination itself: it must see a missing row and a text glued to a variable part.
TEST_F(MessaggiTradotti, LEsameVedeUnaRigaMancanteEUnTestoComposto) {
    const struct {
        const char16_t* sorgente;
        int senzaRiga;
        int composti;
    } casi[] = {
        {uR"re(Msg::Messaggio(u"Stampa non riuscita."_s, 0);)re", 0, 0},
        {uR"re(Msg::Messaggio(u"Un testo che nessuna tabella conosce"_s);)re", 1, 0},
        {uR"re(Msg::Messaggio(u"Temi non salvati: "_s + errore);)re", 0, 1},
        {uR"re(Msg::Messaggio(ModuleMain::TraduciTesto(u"Temi non salvati: %1"_s).arg(errore));)re", 0, 0},
        {uR"re(platform::Ui::messageBox(u"Stampa non riuscita."_s, 0);)re", 0, 1},
        {uR"re(platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Da definire"_s), 0);)re", 0, 0},
        {uR"re(Msg::Messaggio(doppio ? u"Stampa non riuscita."_s : u"Mai tradotto da nessuno"_s);)re", 1, 0},
        {uR"re(Msg::Messaggio(u"PER AGGIUNGERE UNA NUOVA MANIFESTAZIONE E' \r\n" "NECESSARIO RIAVVIARE IL PROGRAMMA."_s);)re", 0, 0},
        {uR"re(Msg::Messaggio(u": "_s + errore);)re", 0, 0},
    };
    for (const auto& c : casi) {
        Esame esame;
        esame.Leggi(QString::fromUtf16(c.sorgente), u"prova.cpp"_s);
        EXPECT_EQ(esame.senzaRiga.size(), c.senzaRiga) << QString::fromUtf16(c.sorgente).toStdString();
        EXPECT_EQ(esame.composti.size(), c.composti) << QString::fromUtf16(c.sorgente).toStdString();
    }
}

// A message of several lines and a pattern with a variable part come out in the user's language.
TEST_F(MessaggiTradotti, MessaggioSuPiuRigheEConParteVariabile) {
    gLinguaUtente = 2;
    EXPECT_EQ(ModuleMain::TraduciTesto(u"Temi non salvati: %1"_s).arg(u"disco pieno"_s),
              u"Themes not saved: disco pieno"_s);
    EXPECT_EQ(ModuleMain::TraduciTesto(u"La taglia selezionata sarà eliminata.\r\nVuoi procedere?"_s),
              u"The selected size will be deleted.\r\nDo you want to go on?"_s);
    EXPECT_EQ(ModuleMain::TraduciTesto(u"Un testo senza riga"_s), u"Un testo senza riga"_s);
    gLinguaUtente = 1;
    EXPECT_EQ(ModuleMain::TraduciTesto(u"Temi non salvati: %1"_s), u"Temi non salvati: %1"_s);
}

// A row written twice under one identifier would hide one of the two texts.
TEST_F(MessaggiTradotti, OgniRigaHaUnIdentificativoSuo) {
    ASSERT_TRUE(TabellaStringhe::Testo(10001).has_value());  // the table's resources are loaded
    QFile f(u":/traduzioni.tsv"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<QString> visti;
    QStringList doppi;
    for (const QByteArray& riga : f.readAll().split('\n')) {
        const QString id = QString::fromUtf8(riga.left(riga.indexOf('\t')));
        if (id.isEmpty()) continue;
        if (visti.contains(id)) doppi << id;
        visti.insert(id);
    }
    EXPECT_TRUE(doppi.isEmpty()) << doppi.join(u' ').toStdString();
}
