// The customer counter and the code of a new customer.

#include "ClientiFixture.h"

#include "archives/ModuloClienti.h"

#include <QFile>

#include <set>
#include <thread>
#include <vector>

namespace clienti {
namespace {

using ModuloClienti::ProgressivoCliente;

class NumerazioneTest : public ClientiTest {};

struct CasoContatore {
    const char* nome;
    std::optional<QVariant> stato;  // nothing: empty table
    qint32 atteso;
    const char* sotconto;
};

TEST_F(NumerazioneTest, IlContatoreDaIlNumeroSeguenteELoConserva) {
    const CasoContatore casi[] = {
        {"tabella vuota", std::nullopt, 1, "n0001"},
        {"41", QVariant(41), 42, "n0042"},
        {"9999", QVariant(9999), 10000, "n10000"},
        {"riga a zero", QVariant(0), 1, "n0001"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Configurazione().execute(u"DELETE FROM ProgressivoClienti"_s);
        // A case without stato leaves the table with no row at all, so it covers the creation of
        // the row, while "riga a zero" covers a row that exists and holds 0. Both must give 1.
        if (c.stato) Contatore(*c.stato);
        const auto n = ProgressivoCliente();
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, c.atteso);
        EXPECT_EQ(ValoreContatore(), QString::number(c.atteso));
        EXPECT_EQ(Configurazione().scalar(u"SELECT COUNT(*) FROM ProgressivoClienti"_s).toInt(), 1);
        // The number is padded to four digits after the "n": 42 gives n0042, while 10000 keeps its
        // five digits and makes the code one character longer.
        EXPECT_EQ(ModuloClienti::Sotconto(*n), QString::fromLatin1(c.sotconto));
        // The next call goes on from the stored value, a zero row included.
        EXPECT_EQ(ProgressivoCliente().value_or(-1), c.atteso + 1);
    }
}

TEST_F(NumerazioneTest, UnDatabaseDiConfigurazioneIlleggibileNonDaNumeri) {
    const QString host = platform::Paths::toHost(testsupport::Dati(u"configurazione.mdb"_s));
    // The database is replaced by a plain text file, so the path exists but holds no readable
    // counter.
    QFile::remove(host);
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("questo non e' un database");
    f.close();
    QString errore;
    EXPECT_FALSE(ProgressivoCliente(&errore).has_value());
    EXPECT_FALSE(errore.isEmpty());
}

TEST_F(NumerazioneTest, DueConnessioniNonRicevonoMaiLoStessoNumero) {
    // Both threads write to the same counter, so a caller that finds it locked has to wait; a call
    // that gave up would put -1 in the list.
    dao::setBusyTimeout(10000);
    Contatore(0);
    constexpr int kPerFilo = 40;
    std::vector<qint32> a, b;
    auto estrai = [](std::vector<qint32>& out) {
        for (int i = 0; i < kPerFilo; ++i) out.push_back(ProgressivoCliente().value_or(-1));
    };
    std::thread t1(estrai, std::ref(a)), t2(estrai, std::ref(b));
    t1.join();
    t2.join();
    std::set<qint32> tutti(a.begin(), a.end());
    tutti.insert(b.begin(), b.end());
    // Eighty different values with minimum 1 and maximum 80 leave no room for a duplicate or a
    // gap. A failed call would show as -1 at the start of the set.
    EXPECT_EQ(int(tutti.size()), 2 * kPerFilo);
    EXPECT_EQ(*tutti.begin(), 1);
    EXPECT_EQ(*tutti.rbegin(), 2 * kPerFilo);
    EXPECT_EQ(ValoreContatore(), QString::number(2 * kPerFilo));
}

}  // namespace
}  // namespace clienti
