// The main window's status strip when the serial device is lost: the loss on
// the left, what to do about it whole on the right, in each shipped language
// at the screen sizes of the workshop's computers; both go when the port is
// open again.

#include "CartellaProva.h"
#include "Istantanea.h"
#include "app/Cablaggio.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/SerialControl.h"

#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

class TstStrisciaStato : public QObject {
    Q_OBJECT
private slots:
    void portaPersa_data();
    void portaPersa();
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
    CartellaProva cartella;
    Applicazione app;
    app.PercorsoProgramma = cartella.percorso();
    app.NomeLingua = lingua;
    RegistroTutteLeSchermate(app);
    auto *f = new VORNTellan(app);
    f->resize(finestra);
    f->show();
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

QTEST_MAIN(TstStrisciaStato)
#include "tst_strisciastato.moc"
