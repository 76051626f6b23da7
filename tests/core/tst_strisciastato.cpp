// The main window's status strip when the serial device is lost: the loss on
// the left, what to do about it whole on the right, in each shipped language
// at the screen sizes of the workshop's computers; both go when the port is
// open again. A list longer than the strip grows to (the start's entries left
// alone) scrolls by whole lines and is read by the keys typed into the
// window: F6 takes them there and F6 or Esc give them back.

#include "CartellaProva.h"
#include "Istantanea.h"
#include "app/Cablaggio.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/SerialControl.h"

#include "core/RegistroSchermate.h"
#include "core/Schermata.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {
// The program in a scratch folder, in that language: its main window of that
// size, shown, with the main menu in it.
struct Programma {
    Programma(const QString &lingua, QSize dimensione)
    {
        app.PercorsoProgramma = cartella.percorso();
        app.NomeLingua = lingua;
        RegistroTutteLeSchermate(app);
        finestra = std::make_unique<VORNTellan>(app);
        finestra->resize(dimensione);
        finestra->show();
    }
    CartellaProva cartella;
    Applicazione app;
    std::unique_ptr<VORNTellan> finestra;
};

// A key as the technician types it: into the window, which hands it on
// (shortcuts first, then the control with the focus); what the key queued
// runs before anything is looked at.
void Tasto(QWidget *finestra, Qt::Key tasto)
{
    QTest::keyClick(finestra->windowHandle(), tasto);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A turn of the mouse wheel over the field, downwards.
void Rotella(QAbstractScrollArea *campo)
{
    const QPointF dove = campo->viewport()->rect().center();
    QWheelEvent e(dove, campo->viewport()->mapToGlobal(dove), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(campo->viewport(), &e);
    QCoreApplication::processEvents();
}
}

class TstStrisciaStato : public QObject {
    Q_OBJECT
private slots:
    void portaPersa_data();
    void portaPersa();
    void elencoLettoDaiTasti_data();
    void elencoLettoDaiTasti();
};

void TstStrisciaStato::portaPersa_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QSize>("finestra");
    for (const char *lingua : {"ENGLISH", "ITALIANO"})
        for (const QSize dimensione : {QSize(1024, 768), QSize(1280, 900)})
            QTest::addRow("%s %dx%d", lingua, dimensione.width(), dimensione.height())
                << QString::fromLatin1(lingua) << dimensione;
}

void TstStrisciaStato::portaPersa()
{
    QFETCH(QString, lingua);
    QFETCH(QSize, finestra);
    Programma p(lingua, finestra);
    Applicazione &app = p.app;
    VORNTellan *f = p.finestra.get();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTRY_COMPARE(f->BoxMessaggi()->width(), finestra.width());

    const QString perdita = app.LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA");
    const QString rimedio = app.LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA_RIMEDIO");
    QVERIFY(!perdita.isEmpty());
    QVERIFY(!rimedio.isEmpty());
    const QString motivo = QStringLiteral("/dev/ttyUSB0: Input/output error");
    emit app.Comunic().lostPort(motivo);

    // The instruction, whole, in the right-hand field.
    QLabel *destra = f->Segnalazione1();
    QCOMPARE(destra->text(), rimedio);
    QVERIFY2(destra->fontMetrics().horizontalAdvance(rimedio) <= destra->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(destra->fontMetrics().horizontalAdvance(rimedio))
                            .arg(destra->contentsRect().width())));
    // The loss on the left, in the program's own words, cut to fit at its end
    // when need be; the system's words for the cause only in its tool tip.
    QLabel *sinistra = f->Segnalazione();
    QCOMPARE(VORNTellan::TestoIntero(sinistra), perdita);
    QVERIFY(!sinistra->text().contains(QStringLiteral("error")));
    QVERIFY(sinistra->fontMetrics().horizontalAdvance(sinistra->text()) <= sinistra->contentsRect().width());
    const QString inizio = perdita.section(' ', 0, 2);
    QVERIFY2(sinistra->text().startsWith(inizio), qPrintable(sinistra->text()));
    QVERIFY(VORNTellan::Suggerimento(sinistra).endsWith(motivo));
    QHelpEvent aiuto(QEvent::ToolTip, sinistra->rect().center(), sinistra->mapToGlobal(sinistra->rect().center()));
    QApplication::sendEvent(sinistra, &aiuto);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), VORNTellan::Suggerimento(sinistra));
    QToolTip::hideText();
    // Another report written over it takes the tool tip of the loss away.
    VORNTellan::MostroAdattato(sinistra, QStringLiteral("Refused by the ECU"), Qt::ElideRight);
    QCOMPARE(VORNTellan::Suggerimento(sinistra), QString());
    emit app.Comunic().lostPort(motivo);
    QVERIFY(SalvoIstantanea(f, QStringLiteral("Striscia-porta-persa-%1-%2x%3")
                                   .arg(lingua)
                                   .arg(finestra.width())
                                   .arg(finestra.height())));

    // The port open again: both go; another report on the right stays.
    f->PortaRiaperta();
    QCOMPARE(VORNTellan::TestoIntero(sinistra), QString());
    QCOMPARE(destra->text(), QString());
    emit app.Comunic().lostPort(motivo);
    destra->setText(QStringLiteral("Refused by the ECU"));
    f->PortaRiaperta();
    QCOMPARE(destra->text(), QStringLiteral("Refused by the ECU"));
}

void TstStrisciaStato::elencoLettoDaiTasti_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QSize>("dimensione");
    QTest::addRow("ENGLISH 1024x768") << QStringLiteral("ENGLISH") << QSize(1024, 768);
    QTest::addRow("ITALIANO 1280x900") << QStringLiteral("ITALIANO") << QSize(1280, 900);
}

// Thirty entries the start left alone, each named with underscores down to
// the last: the field shows whole lines and the focus mark beside them, its
// tool tip says what F6 does; F6 gives it the keys and it keeps them (the
// main menu does not take them back), the arrows, Page keys and Home/End
// scroll it by whole lines, F6 and Esc give the keys back to the menu, and
// Esc never asks whether to leave the program; the wheel scrolls it all along.
void TstStrisciaStato::elencoLettoDaiTasti()
{
    QFETCH(QString, lingua);
    QFETCH(QSize, dimensione);
    Programma p(lingua, dimensione);
    Applicazione &app = p.app;
    const auto &f = p.finestra;
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    QStringList righe{app.LeggoTestoLingua("SEGNALAZIONI", "AVVIO_NON_USATI")};
    for (int i = 1; i <= 30; ++i)
        righe << QStringLiteral("MAPPATURE/LPG/MARCA_%1/MODELLO_%1/MAPPA__%1__.LVT: no record").arg(i);
    QLabel *stato = f->Segnalazione1();
    VORNTellan::MostroIntero(stato, righe.join(u'\n'));
    QCoreApplication::processEvents();

    QAbstractScrollArea *campo = VORNTellan::Campo(stato);
    QVERIFY(campo);
    QScrollBar *barra = campo->verticalScrollBar();
    QTRY_VERIFY(barra->maximum() > 0);
    Schermata *menu = app.schermate.attiva();
    QVERIFY(menu && menu->isAncestorOf(QApplication::focusWidget()));
    QWidget *primaDiF6 = QApplication::focusWidget();
    const QString suggerimento = app.LeggoTestoLingua("VORNTELLAN", "CAMPO_F6");
    QVERIFY(suggerimento.contains(QStringLiteral("F6")) && suggerimento.size() > 10);
    QCOMPARE(campo->toolTip(), suggerimento);

    // Whole lines: the view is as high as whole lines (and the label's
    // frame), the last page ends on a whole line, and the focus mark lies
    // round the view, not over it.
    const int riga = stato->fontMetrics().lineSpacing();
    const int cornice = stato->frameWidth();
    QCOMPARE((campo->viewport()->height() - 2 * cornice) % riga, 0);
    QCOMPARE((stato->height() - campo->viewport()->height()) % riga, 0);
    QVERIFY(campo->viewport()->geometry().top() >= 2);
    QVERIFY(campo->viewport()->geometry().bottom() <= campo->height() - 3);
    const auto aRiga = [&] { return barra->value() % riga == 0; };

    // The quit question must never come; should it, it is noted and answered No.
    QStringList domande;
    QTimer sorveglio;
    QObject::connect(&sorveglio, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            domande << m->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        }
    });
    sorveglio.start(10);

    // The wheel scrolls the field without the keys.
    Rotella(campo);
    QVERIFY(barra->value() > 0);
    QVERIFY(aRiga());
    barra->setValue(0);

    Tasto(f.get(), Qt::Key_F6);
    QVERIFY(campo->hasFocus());
    Tasto(f.get(), Qt::Key_End);
    QVERIFY(campo->hasFocus());
    QCOMPARE(barra->value(), barra->maximum());
    QVERIFY(SalvoIstantanea(f.get(), QStringLiteral("Striscia-elenco-F6-fine-%1").arg(lingua)));
    Tasto(f.get(), Qt::Key_Home);
    QCOMPARE(barra->value(), 0);
    Tasto(f.get(), Qt::Key_Down);
    QCOMPARE(barra->value(), riga);
    Tasto(f.get(), Qt::Key_PageDown);
    QVERIFY(barra->value() > riga);
    QVERIFY(aRiga());
    const int pagina = barra->value();
    Tasto(f.get(), Qt::Key_Up);
    QCOMPARE(barra->value(), pagina - riga);
    Tasto(f.get(), Qt::Key_PageUp);
    QCOMPARE(barra->value(), 0);
    // Tab and the menu's own keys stay in the field too.
    Tasto(f.get(), Qt::Key_Tab);
    Tasto(f.get(), Qt::Key_F1);
    QVERIFY(campo->hasFocus());
    QCOMPARE(app.link.FunzioneAttiva, qint16(-1));
    Rotella(campo);
    QVERIFY(barra->value() > 0);
    QVERIFY(campo->hasFocus());

    // Esc gives the keys back to where they were, and asks nothing.
    Tasto(f.get(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), primaDiF6);
    QCOMPARE(domande, QStringList{});
    QVERIFY(app.schermate.caricata("MainLambda"));
    // F6 there and back.
    Tasto(f.get(), Qt::Key_F6);
    QVERIFY(campo->hasFocus());
    Tasto(f.get(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), primaDiF6);
    // The menu has its keys again: Esc there asks (answered No).
    Tasto(f.get(), Qt::Key_Escape);
    QTRY_COMPARE(domande.size(), 1);
    QVERIFY(app.schermate.caricata("MainLambda"));
}

QTEST_MAIN(TstStrisciaStato)
#include "tst_strisciastato.moc"
