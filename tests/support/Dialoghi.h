#pragma once
// A queue of what a person does in each modal dialog, played through the modal runner.

#include <gtest/gtest.h>

#include <QDialog>
#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>

namespace testsupport {

// What a person does in each modal dialog, in the order the dialogs open.
class Dialoghi {
public:
    // attendiChiusura: a dialog an action leaves open is a failure, as exec() would not return.
    explicit Dialoghi(bool attendiChiusura = true) : attendiChiusura_(attendiChiusura) {}

    template <class T, class F>
    void poi(F azione) {
        coda_.push_back([azione](QDialog& d) {
            auto* t = dynamic_cast<T*>(&d);
            ASSERT_NE(t, nullptr) << "dialogo inatteso: " << d.objectName().toStdString();
            azione(*t);
        });
    }
    int esegui(QDialog& d) {
        aperti << d.objectName();
        if (coda_.empty()) {
            ADD_FAILURE() << "nessuna azione per " << d.objectName().toStdString();
            d.reject();
            return d.result();
        }
        auto azione = std::move(coda_.front());
        coda_.pop_front();
        // As exec() would, the dialog returns only once it has been closed.
        bool chiuso = false;
        const auto c = QObject::connect(&d, &QDialog::finished, [&chiuso] { chiuso = true; });
        azione(d);
        QObject::disconnect(c);
        if (attendiChiusura_) {
            EXPECT_TRUE(chiuso) << "dialogo lasciato aperto: " << d.objectName().toStdString();
        }
        return d.result();
    }
    bool vuota() const { return coda_.empty(); }

    QStringList aperti;

private:
    bool attendiChiusura_;
    std::deque<std::function<void(QDialog&)>> coda_;
};

}  // namespace testsupport
