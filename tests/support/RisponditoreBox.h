#pragma once
// While it lives, answers every message box of the program that appears with
// the button of the given index (Yes 0, No 1, Cancel 2 for the save question;
// the first button when the box has no such one), or only notes it when the
// index is negative; notes the boxes' texts and titles. An optional callback
// sees each box before it is answered. A box is taken once it is the active
// window (keys the callback sends reach it, not the window under it), or
// after a second on top without becoming active. A box nobody answers fails
// the test (see GuardiaBox.h).

#include "GuardiaBox.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

class RisponditoreBox : public QObject {
public:
    explicit RisponditoreBox(int indice = 0, std::function<void(MsgBox1 *)> alVedere = {})
        : m_indice(indice), m_alVedere(std::move(alVedere))
    {
        ArmoGuardiaBox();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<MsgBox1 *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_visti.contains(box)) {
                m_inAttesa = nullptr;
                return;
            }
            if (!box->isActiveWindow()) {
                if (m_inAttesa != box) {
                    m_inAttesa = box;
                    m_daQuando.start();
                }
                if (m_daQuando.elapsed() < 1000)
                    return;
            }
            m_inAttesa = nullptr;
            m_visti << box;
            testi << box->Segnalazione()->text();
            titoli << box->windowTitle();
            QPointer<MsgBox1> guardia(box);
            if (m_alVedere)
                m_alVedere(box);
            if (guardia && m_indice >= 0)
                box->Tasti().value(m_indice, box->Tasti().value(0))->click();
        });
        m_timer.start();
    }
    QStringList testi, titoli;

private:
    int m_indice;
    std::function<void(MsgBox1 *)> m_alVedere;
    QTimer m_timer;
    QList<QPointer<MsgBox1>> m_visti;
    QPointer<MsgBox1> m_inAttesa; // on top, not yet the active window
    QElapsedTimer m_daQuando;
};
