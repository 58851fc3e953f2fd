#pragma once
// An installation with three companies and three fairs for the fair archive, the re-activation
// and the carry-over: companies 01 and 02 take part in every fair, 03 in none.

#include "platform/dao/Dao.h"
#include "setup/Modulo_Conf.h"
#include "support/RootedTest.h"

#include <QString>
#include <QStringList>

class ArchivioTest : public RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything again from an empty drive root, for each case of a table.
    void Reinstalla();

    // Host paths.
    static QString Vivo(const QString& azienda);
    static QString Archivio(const QString& azienda, int fiera,
                            const QString& file = QStringLiteral("kalmir.mdb"));
    static QString Terminale();

    // Rows labelled with etichetta (at most 4 characters) in the fair tables, and one in Taglie,
    // a table of the company database that no fair operation touches.
    static void Popola(const QString& azienda, const QString& etichetta, int righe = 3);
    static void PopolaAree(const QString& percorso, const QString& etichetta);
    // Copies the live company database into the fair's archive folder, as an archiving would.
    static void Archivia(const QString& azienda, int fiera);

    // The rows of the sixteen fair tables, each table's rows sorted.
    static QString Firma(const QString& percorso);
    static QString Righe(const QString& percorso, const QString& tabella);
    static int Conta(const QString& percorso, const QString& tabella);
    // Working copies and kept copies left anywhere under the drive root.
    QStringList Avanzi() const;

    // The step (operation on that path) fails while the hook is set.
    static void GuastoSu(const QString& operazione, const QString& percorso, int volte = 1000);

    int estate = 0;     // 2023-01-10: 01 with two collections, 02
    int inverno = 0;    // 2023-09-10
    int primavera = 0;  // 2024-03-01

private:
    void Installa();
};
