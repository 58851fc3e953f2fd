// A fair archived and killed (SIGKILL, a process of its own) while it deletes the fair's folders;
// the server program started: it completes the archiving, and the fair restore brings every
// company's fair databases back.

#include "backup/FieraChiusaFixture.h"

#include "exchange/server_fixture.h"

#include <csignal>

namespace {

TEST_F(ArchiviazioneInterrotta, LAvvioDelServerCompletaUnArchiviazioneUccisaENessunaFieraSiPerde) {
    ui->answer(platform::vbYes);
    ASSERT_NO_FATAL_FAILURE(Uccisa([&] {
        auto volte = std::make_shared<int>(0);
        Modulo_Conf::ImpostaGuastoPerTest([volte](const QString& op, const QString& p) {
            if (op == "ELIMINA" && p.contains("/Manif") && ++*volte == 2) ::raise(SIGKILL);
            return false;
        });
        Archivia();
    }));
    ASSERT_TRUE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    ASSERT_TRUE(Cartella("02")) << "the kill came before the last folder went";

    ASSERT_TRUE(ServerAvviatoEFinito(root()));
    EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    EXPECT_FALSE(Cartella("01") || Cartella("02"));
    EXPECT_EQ(DataArc(chiusa), "20240303");
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());
}

}  // namespace
