/*
 * Gives each test its own copy of the warehouse database, with helpers to feed it lines and read
 * the result. Riga builds a fixed-width line from the layout of its type, Applica passes it to
 * DwhNT, and Righe, Conta and Errori query the outcome through gDbCondiviso. That handle is global
 * and must stay open from SetUp to TearDown.
 */
#pragma once
// A company's warehouse database made from its template, held open in the shared handle with its
// tables prepared and "cobol.log" open, as a run holds them while lines arrive.

#include "exchange/dwh/DwhNT.h"
#include "model/Globals.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "schema/TracciatiDwh.h"
#include "support/DbDump.h"
#include "support/RootedTest.h"

#include <QFile>
#include <utility>
#include <vector>

class DwhTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        percorsoDwh = host("C:\\DWH\\kalmir.mdb");
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), percorsoDwh);
        gDbCondiviso = dao::Database::open(percorsoDwh);
        DwhNT::PreparaTabelleDwh();
        DwhNT::ApriCobolLog();
    }
    void TearDown() override {
        // Tables and log are closed before the database they accompany, and the rooted folder goes
        // last.
        DwhNT::ChiudiTabelleDwh();
        DwhNT::ChiudiCobolLog();
        gDbCondiviso.close();
        gDbCondiviso = dao::Database();
        RootedTest::TearDown();
    }

    static const schema::TracciatoDwh& Tracciato(const QString& tipo) {
        for (const auto& t : schema::TracciatiDwh())
            if (t.tipo == tipo) return t;
        throw std::runtime_error("tipo sconosciuto");
    }

    // A line of the type and flag with the named columns set (each at its range, left-aligned),
    // the rest blank.
    static QString Riga(const QString& tipo, QChar flag,
                        const std::vector<std::pair<QString, QString>>& campi) {
        const auto& t = Tracciato(tipo);
        // Type and flag take the first five characters, so the blanks bring the line to its full
        // length.
        QString r = tipo + flag + QString(t.lunghezza - 5, QLatin1Char(' '));
        for (const auto& [nome, valore] : campi) {
            bool trovato = false;
            for (const auto& c : t.colonne)
                if (c.nome == nome && !trovato) {
                    // Positions count from 1. Overlong values are cut, which keeps later columns
                    // in place.
                    r.replace(c.posizione - 1, c.larghezza,
                              valore.leftJustified(c.larghezza, QLatin1Char(' '), true));
                    trovato = true;
                }
            if (!trovato) throw std::runtime_error(("colonna sconosciuta " + nome).toStdString());
        }
        return r;
    }

    static void Applica(const QString& riga) {
        DwhNT::ImpostaRigaDwh(riga);
        DwhNT::ElaboraRecordDwh();
    }

    QStringList Righe(const QString& sql) { return testsupport::queryRows(gDbCondiviso, sql); }
    int Conta(const QString& tabella) {
        return gDbCondiviso.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabella).toInt();
    }
    QStringList Errori() {
        return Righe(QStringLiteral("SELECT tipo, errore, note FROM errori ORDER BY rowid"));
    }
    QString CobolLog() {
        // Closing the log first gets its pending text into the file. It is not reopened here, so
        // read it after the last line.
        DwhNT::ChiudiCobolLog();
        QFile f(DwhNT::PercorsoCobolLog());
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }

    QString percorsoDwh;
};
