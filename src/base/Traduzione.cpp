#include "base/Traduzione.h"

#include "base/Globals.h"
#include "base/Lingue.h"
#include "base/TabellaStringhe.h"
#include "platform/Ui.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

using frame::TabellaStringhe;

namespace {

constexpr int kBloccoItaliano = 10000;
// The rows of the table that caption the boxes' buttons.
constexpr std::pair<int, int> kRighePulsanti[] = {
    {platform::vbOK, 422}, {platform::vbCancel, 24}, {platform::vbYes, 540}, {platform::vbNo, 394}};

// The text of the user's block for the row of `testo`, padded with blanks to the length of the
// text it replaces; nullopt when the text is not in the dictionary or the block has no such row.
std::optional<QString> traduzione(const QString& testo) {
    if (testo.isEmpty()) return std::nullopt;
    const auto it = gDizionario.constFind(TabellaStringhe::Chiave(testo));
    if (it == gDizionario.cend()) return std::nullopt;
    std::optional<QString> t = TabellaStringhe::Testo(gLinguaUtente, *it - kBloccoItaliano);
    if (!t) return std::nullopt;
    if (t->size() < testo.size()) t->append(QString(testo.size() - t->size(), u' '));
    return t;
}

QString tradotto(const QString& testo) {
    return traduzione(testo).value_or(testo);
}

template <typename Get, typename Set>
void traduciTesto(Get get, Set set) {
    const QString prima = get();
    if (const auto dopo = traduzione(prima)) set(*dopo);
}

// The captions of the columns: the header row of a grid.
void traduciIntestazioni(QAbstractItemModel* model) {
    for (int c = 0; c < model->columnCount(); ++c) {
        const QVariant v = model->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        if (v.typeId() != QMetaType::QString) continue;  // numbered columns have no caption
        if (const auto dopo = traduzione(v.toString())) model->setHeaderData(c, Qt::Horizontal, *dopo);
    }
}

}  // namespace

namespace ModuleMain {

bool CaricaTraduzioniQt() {
    // Qt's own dialogs (print, page set-up, files, folders) in the user's language.
    static QTranslator* qt = nullptr;
    if (qt) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    static const char* const kFile[][2] = {{"qtbase_it", ""}, {"qtbase_en", ""},  {"qtbase_fr", ""},
                                           {"qtbase_de", ""}, {"qtbase_es", ""},  {"qtbase_pt", "qtbase_pt_BR"}};
    const auto& nomi = kFile[LinguaValida(gLinguaUtente) - 1];
    const QString cartella = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto t = std::make_unique<QTranslator>();
    for (const char* nome : nomi)
        if (*nome && t->load(QString::fromLatin1(nome), cartella)) {
            qt = t.release();
            return QCoreApplication::installTranslator(qt);
        }
    return false;
}

void CaricaDizionario() {
    CaricaTraduzioniQt();
    // The boxes' buttons speak the user's language, read at each box so a change of language
    // shows at once.
    platform::Ui::setButtonText([](int risposta) -> QString {
        for (const auto& [pulsante, riga] : kRighePulsanti)
            if (pulsante == risposta)
                return TabellaStringhe::Testo(gLinguaUtente, riga).value_or(QString()).trimmed();
        return {};
    });
    gDizionario = QHash<QString, int>();
    // The Italian block has gaps (the order window's rows start at 1201): every row is read.
    for (int id = kBloccoItaliano + 1; id < 2 * kBloccoItaliano; ++id) {
        const std::optional<QString> testo = TabellaStringhe::Testo(id);
        if (!testo) continue;
        const QString chiave = TabellaStringhe::Chiave(*testo);
        if (!gDizionario.contains(chiave)) gDizionario.insert(chiave, id);  // the first row keeps it
    }
}

QString TraduciInLingua(const QString& testo, int lingua) {
    if (lingua <= 1) return testo;
    const auto it = gDizionario.constFind(frame::TabellaStringhe::Chiave(testo));
    if (it == gDizionario.cend()) return testo;
    return frame::TabellaStringhe::Testo(lingua, it.value() - 10000).value_or(testo);
}

QString Traduci(const QString& testo) {
    if (gLinguaUtente == 1) return testo;
    return tradotto(testo);
}

QString TraduciTesto(const QString& testo) {
    const auto it = gDizionario.constFind(TabellaStringhe::Chiave(testo));
    if (it == gDizionario.cend()) return testo;
    return TabellaStringhe::Testo(gLinguaUtente, *it - kBloccoItaliano).value_or(testo);
}

void TraduciForm(QWidget* finestra) {
    if (!finestra || gLinguaUtente == 1) return;
    traduciTesto([&] { return finestra->windowTitle(); },
                 [&](const QString& t) { finestra->setWindowTitle(t); });

    // A menu's title is its menu action's text, and a model may serve several views: each is
    // translated once, or a translated caption would be looked up again.
    QSet<QAction*> azioni;
    QSet<QAbstractItemModel*> modelli;
    auto traduciAzione = [&](QAction* a) {
        if (!a || azioni.contains(a)) return;
        azioni.insert(a);
        traduciTesto([&] { return a->text(); }, [&](const QString& t) { a->setText(t); });
    };

    for (QObject* o : finestra->findChildren<QObject*>()) {
        if (auto* l = qobject_cast<QLabel*>(o)) {
            traduciTesto([&] { return l->text(); }, [&](const QString& t) { l->setText(t); });
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            traduciTesto([&] { return b->text(); }, [&](const QString& t) { b->setText(t); });
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            traduciTesto([&] { return g->title(); }, [&](const QString& t) { g->setTitle(t); });
        } else if (auto* m = qobject_cast<QMenu*>(o)) {
            traduciAzione(m->menuAction());
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            traduciAzione(a);
        } else if (auto* tb = qobject_cast<QTabBar*>(o)) {
            for (int i = 0; i < tb->count(); ++i)
                traduciTesto([&] { return tb->tabText(i); }, [&](const QString& t) { tb->setTabText(i, t); });
        } else if (qobject_cast<QTableView*>(o) || qobject_cast<QTreeView*>(o)) {
            QAbstractItemModel* model = static_cast<QAbstractItemView*>(o)->model();
            if (model && !modelli.contains(model)) {
                modelli.insert(model);
                traduciIntestazioni(model);
            }
        }
    }
}

}  // namespace ModuleMain
