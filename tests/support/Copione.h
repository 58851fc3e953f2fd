#pragma once
// Plays the modal windows of a test through the modal runner instead of a modal loop.

#include "base/ModuloFinestre.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

// The modal windows of a test, played in the order they open. Each step gets the window
// already shown; a window the step leaves open is closed as by its close box.
class Copione {
public:
    Copione() {
        precedente_ = ModuloFinestre::ImpostaEsecutore([this](QDialog& d) { return Esegui(d); });
    }
    ~Copione() {
        ModuloFinestre::ImpostaEsecutore(std::move(precedente_));
        EXPECT_TRUE(passi_.empty()) << passi_.size() << " window(s) expected but never opened";
    }
    Copione(const Copione&) = delete;
    Copione& operator=(const Copione&) = delete;

    template <typename T>
    void poi(std::function<void(T&)> passo) {
        passi_.push_back([passo](QDialog& d) {
            auto* finestra = dynamic_cast<T*>(&d);
            ASSERT_NE(finestra, nullptr) << "another window opened: " << d.objectName().toStdString();
            passo(*finestra);
        });
    }

    // The object names of the windows shown, in order.
    QStringList aperte;

private:
    int Esegui(QDialog& d) {
        aperte << d.objectName();
        d.show();
        if (passi_.empty()) {
            ADD_FAILURE() << "unexpected window " << d.objectName().toStdString();
        } else {
            auto passo = std::move(passi_.front());
            passi_.pop_front();
            passo(d);
        }
        if (d.isVisible()) d.reject();
        return d.result();
    }

    std::deque<std::function<void(QDialog&)>> passi_;
    ModuloFinestre::Esecutore precedente_;
};
