#pragma once
// The label work table TR_Etichette of a print's work database, made again before every label
// print in the layout that print needs: the customer layout (order, address block) left empty
// for the customer labels to fill, or the article layout filled with one sheet of identical
// labels. Failures are thrown (dao::Error) so the window can tell the user.

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dao {
class Database;
}
namespace ModuloReport {
class DatabaseLavoro;
}

namespace ModuloArchivi {

// TR_Etichette dropped and made empty with Ordine (text 20) and Cliente, which holds an address
// block of any length whole.
void PreparaEtichetteClienti(dao::Database& lavoro);

// TR_Etichette dropped and made in the article layout (Articolo 30, Colore 20, Serie, Serial and
// SerialSerie 9), then filled with righe x perRiga identical rows in one transaction. With a blank
// colour and two or more companies in the active fair, the current company's code is appended to
// `serial` and `serialSerie`, which the caller sees. `codice` is not printed.
void PreparaEtichetteArticoli(dao::Database& lavoro, const QString& codice, const QString& articolo,
                              const QString& colore, const QString& serie, QString& serial, QString& serialSerie,
                              int perRiga, int righe);

// The work table of every article of a serial range: Articolo 18 (the code), Colore 30 (the
// description), Serie, Serial and SerialSerie 9; made empty.
void PreparaEtichetteTuttiArticoli(dao::Database& lavoro);

}  // namespace ModuloArchivi

class QLineEdit;
class QWidget;

namespace etichette {

// The work database of a label window's last print, made afresh by every print.
class LavoroEtichette {
public:
    // A fresh work database filled by `riempi`; false, told to the user, when that fails.
    bool Prepara(const QString& finestra, const std::function<void(dao::Database&)>& riempi);
    // Host path of the last one (empty before the first print).
    QString Percorso() const;
    // The template previewed over it.
    void Mostra(const QString& modello, const QString& titolo, bool copia = true) const;

private:
    std::shared_ptr<ModuloReport::DatabaseLavoro> db_;
};

// The heading at the top of a label window (its caption begins with four blanks).
QLabel* Intestazione(QDialog* finestra, QVBoxLayout* l, const QString& testo);
// "Conferma" and "Chiudi" at the foot of a label window.
void Pulsanti(QDialog* finestra, QVBoxLayout* l, QPushButton*& conferma, QPushButton*& chiudi);
// A failed check: the message (critical, system-modal) and the focus to the field named (if any).
void Avviso(const QString& testo, QWidget* campo);
// The article code looked up as the focus leaves it: a known code fills the serial and locks it;
// another opens the serial and leaves its text.
void CercaArticolo(const QLineEdit* codice, QLineEdit* serial);

// The host path of the current company's database.
QString DatabaseAzienda();
// The article's serial by its code (the code index), as text; empty when it is not found or the
// database cannot be read.
QString SerialArticolo(const QString& codice);
// The first serial of ColoriAlfanumerici for the code whose serial is below (sotto) or above
// 800000, as text; empty when none.
QString SerialColore(const QString& codice, bool serie);
// A serial field's key filter: Enter, Backspace and digits pass, a digit only up to six typed
// (the code may write a longer serial there); anything else is dropped with a beep. Answers
// whether the key was dropped.
bool SoloCifre(QWidget* campo, QLineEdit* serial, int& keyAscii);
// A whole number written as plain text (no leading blank); a fraction as the number reads.
QString TestoNumero(double valore);
// The digits of `testo` padded with zeros on the left to `cifre`; never cut. A text that is not
// a number is left as it is.
QString Zeri(const QString& testo, int cifre);

}  // namespace etichette
