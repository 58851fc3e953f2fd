#include "base/Funzioni.h"

#include "platform/Paths.h"
#include "platform/Vb.h"

#include <QFileInfo>
#include <QTreeWidget>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

constexpr double kCmPerPollice = 2.54;
constexpr double kMetriPerIarda = 0.914;
constexpr double kGrammiPerOncia = 28.3493;

bool Vuoto(const QString& s) {
    return vb::Trim(s).isEmpty();
}

// nullopt for a number past the range of a double.
std::optional<double> Numero(const QString& testo) {
    try {
        return vb::Val(testo);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// Halves to even; nullopt outside the 32-bit range.
std::optional<int> Intero(double valore) {
    try {
        return vb::CLng(valore);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// One decimal, halves away from zero on the value's significant digits, as the picture "0.0"
// rounds: 255.95 is 256.0 even though the double holding it is a hair below.
double UnDecimale(double valore) {
    QString t = vb::Format(valore, QStringLiteral("0.0"));
    t.replace(vb::locale().decimal, u'.');
    return t.toDouble();
}

int Pollici(const QString& cm) {
    const auto v = Numero(cm);
    if (!v) return 0;
    return Intero(*v / kCmPerPollice).value_or(0);
}

// "9" for 9.0 oz, "9/10" for 9.7; empty for 0 and for a weight past the 32-bit range.
// Ounces per yard of a weight in grams per metre, with one decimal; 0 when there is no weight.
double Once(const QString& grammiMetro) {
    // Past 1e12 g/m the ounces leave the 32-bit range anyway.
    const auto w = Numero(grammiMetro);
    if (!w || std::fabs(*w) > 1e12) return 0;
    const double once = UnDecimale(UnDecimale(*w * kMetriPerIarda) / kGrammiPerOncia);
    return std::fabs(once) >= 2147483647.0 ? 0 : once;
}

// "n" or "n/n+1" when the tenths are not 0.
QString OnceIntere(double once, bool ancheSenzaDecimi) {
    const auto n = static_cast<qint64>(std::floor(once));
    const bool decimi = std::llround(std::fabs(once) * 10) % 10 != 0;
    if (!decimi) return ancheSenzaDecimi ? QString::number(n) : QString();
    return QString::number(n) + u'/' + QString::number(n + 1);
}

}  // namespace

namespace Funzioni {

void CaricaStagioniPrecedenti(const QString& testo, QTreeWidget* lista) {
    if (!lista) return;
    if (Vuoto(testo)) {
        lista->clear();
        return;
    }
    int p = 1;
    for (int k = 1; k <= 3; ++k) {
        const QString stagione = vb::Trim(vb::Mid(testo, p, 4));
        if (stagione.isEmpty()) {
            p += 20;
            continue;
        }
        p += 4;
        const QString primo = NumeroOSpazio(vb::Trim(vb::Mid(testo, p, 4)));
        p += 4;
        const QString secondo = NumeroOSpazio(vb::Trim(vb::Mid(testo, p, 6)));
        p += 6;
        const QString terzo = NumeroOSpazio(vb::Trim(vb::Mid(testo, p, 6)));
        p += 6;

        const QString chiave = QStringLiteral("a") + QString::number(k);
        bool presente = false;
        for (int i = 0; i < lista->topLevelItemCount() && !presente; ++i)
            presente = lista->topLevelItem(i)->data(0, kRuoloChiave).toString() == chiave;
        if (presente) continue;

        auto* voce = new QTreeWidgetItem(lista);
        voce->setText(0, stagione);
        voce->setData(0, kRuoloChiave, chiave);
        voce->setText(1, primo);
        voce->setText(2, secondo);
        voce->setText(3, terzo);
        voce->setSelected(false);
    }
}

QString NumeroOSpazio(const QString& testo) {
    const QString spazio = QStringLiteral(" ");
    if (Vuoto(testo)) return spazio;
    const auto v = Numero(testo);
    if (!v) return spazio;
    const auto n = Intero(*v);
    if (!n || *n == 0) return spazio;
    return QString::number(*n);
}

QString NomeFileCorto(const QString& percorso) {
    if (percorso.isEmpty()) return QString();
    const QString host = platform::Paths::toHost(percorso);
    return QFileInfo::exists(host) ? host : QString();
}

QString CmInPollici(const QString& primo, const QString& secondo) {
    const int a = Pollici(primo);
    const int b = Pollici(secondo);
    const QString pollice = QStringLiteral(" \"");
    if (a != 0 && b != 0) return QString::number(a) + u'/' + QString::number(b) + pollice;
    if (a != 0) return QString::number(a) + pollice;
    if (b != 0) return QString::number(b) + pollice;
    return QString();
}

QString GrammiInOnce(const QString& primo, const QString& secondo) {
    const double a = Once(primo);
    const double b = Once(secondo);
    if (a == 0 && b == 0) return QString();
    // A second weight of whole ounces adds nothing to the first.
    QStringList parti;
    if (a != 0) parti << OnceIntere(a, true);
    if (b != 0) parti << OnceIntere(b, false);
    parti.removeAll(QString());
    return QStringLiteral("OZ.") + parti.join(u' ');
}

}  // namespace Funzioni
