/*
 * A test bench for the serial link. It builds an Applicazione over a test folder, with a
 * Collegamento whose every port resolves to a simulated ECU's device, and can show the main
 * window. The constructor saves the two Tempi scales and the destructor restores them, so a test's
 * timing changes do not outlive it. Helpers build byte frames from hex text and poll with event
 * processing until the unit is identified or the link is idle. They also read the message log as
 * lines. SchermataProva is a screen holding the named controls that code under test looks up by
 * object name.
 */
#include "BancoCollegamento.h"

#include "core/Tempi.h"
#include "core/VORNTellan.h"
#include "link/Collegamento.h"
#include "link/Messaggio.h"
#include "link/PassoRisposte.h"
#include "core/ParametriCentralina.h"
#include "platform/SerialControl.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

QByteArray Esa(const char *testo)
{
    // Spaces are removed before decoding, so "0A 1B" gives the two bytes 0x0A and 0x1B.
    return QByteArray::fromHex(QByteArray(testo).replace(' ', ""));
}

QByteArray FrameSonda()
{
    return PassoRisposte::frameSonda();
}

QList<QByteArray> ConSonda(QList<QByteArray> frame)
{
    // The list is taken by value, so the caller's list is left unchanged.
    frame.prepend(FrameSonda());
    return frame;
}

// --- stand-in screen --------------------------------------------------------

SchermataProva::SchermataProva(Applicazione &app, const QString &nome) : Schermata(app, nome)
{
    resize(400, 300);
    // The labels start empty; they exist so that lookups by these names succeed.
    for (const char *n : {"Segnalazione", "Segnalazione1", "ZonaLavoro", "Dato(0)", "Dato(1)", "Dato(2)", "Dato(3)"}) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(n));
    }
    for (const char *n : {"Esci", "Esci_Out", "Applica", "Memorizza", "Ripristina", "EsciTar"}) {
        auto *b = new QPushButton(QLatin1String(n), this);
        b->setObjectName(QLatin1String(n));
    }
    // Esci_Out starts hidden and disabled; the other buttons start shown and enabled.
    pulsante("Esci_Out")->setVisible(false);
    pulsante("Esci_Out")->setEnabled(false);
    auto *barra = new QProgressBar(this);
    barra->setObjectName("BarraPercentuale");
}

QLabel *SchermataProva::etichetta(const QString &nome) const
{
    return findChild<QLabel *>(nome);
}

QPushButton *SchermataProva::pulsante(const QString &nome) const
{
    return findChild<QPushButton *>(nome);
}

QString SchermataProva::testo(const QString &nome) const
{
    if (auto *l = etichetta(nome))
        return l->text();
    if (auto *e = findChild<QLineEdit *>(nome))
        return e->text();
    return {};
}

QLineEdit *SchermataProva::aggiungoCampo(const QString &nome)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(nome);
    return e;
}

QTableWidget *SchermataProva::aggiungoGriglia(const QString &nome, int righe, int colonne)
{
    auto *g = new QTableWidget(righe, colonne, this);
    g->setObjectName(nome);
    return g;
}

QComboBox *SchermataProva::aggiungoLista(const QString &nome, const QStringList &voci)
{
    auto *c = new QComboBox(this);
    c->setObjectName(nome);
    c->addItems(voci);
    // Clearing the selection makes picking any item, even the first, change the index.
    c->setCurrentIndex(-1);
    return c;
}

void SchermataProva::ListaProva_Click()
{
    // Both the number of clicks and the index at click time are kept for the test to check.
    ++clickLista;
    if (auto *c = findChild<QComboBox *>("ListaProva"))
        sceltaAlClick = c->currentIndex();
}

// --- bench ------------------------------------------------------------------

BancoCollegamento::BancoCollegamento(bool conFinestra, double scalaTempi)
    : m_scalaPrecedente(Tempi::scala), m_sorveglianzaPrecedente(Tempi::scalaSorveglianza)
{
    // The scale is set before the link and window are built, so everything made here runs under
    // it.
    Tempi::scala = scalaTempi;
    // Working-zone texts for the tests, behind any the shipped file has.
    QFile lng(cartella.file("ENGLISH.LNG"));
    if (lng.open(QIODevice::Append))
        lng.write("\r\n[ZONE]\r\nZONA.1=Idle\r\nZONA.2=Normal\r\nZONA.3=Cut-off\r\nZONA.4=Full load\r\n"
                  "ZONA.5=Re-entry\r\nZONA.99=Unknown zone\r\n");
    lng.close();

    // The path and language are set before the parameters and the link are built from them.
    app.PercorsoProgramma = cartella.percorso();
    app.NomeLingua = QStringLiteral("ENGLISH");
    InizializzoParametri(app.parametri);
    link = new Collegamento(app);
    // The tests send live frames themselves, when they want them.
    ecu.setLivePeriod(0);

    const QString dispositivo = ecu.slavePath();
    // The port number is ignored, so every port opens the simulated unit's device.
    app.Comunic().setResolver([dispositivo](int) { return dispositivo; });
    app.Comunic().open();
    if (conFinestra) {
        finestra = new VORNTellan(app);
        finestra->show();
    }
}

BancoCollegamento::~BancoCollegamento()
{
    app.Comunic().close();
    Tempi::scala = m_scalaPrecedente;
    Tempi::scalaSorveglianza = m_sorveglianzaPrecedente;
}

bool BancoCollegamento::portaAperta() const
{
    // const_cast only because Comunic() is not callable on a const application; the port must be
    // open and the simulator running.
    return const_cast<Applicazione &>(app).Comunic().isOpen() && ecu.isRunning();
}

SchermataProva *BancoCollegamento::apro(const QString &nome)
{
    auto *s = new SchermataProva(app, nome);
    s->mostra();
    return s;
}

bool BancoCollegamento::identifico(int entroMs)
{
    // The first live frame starts identification. Later frames go out only when no request is in
    // flight (-1) and the request timeout is idle, so they do not cross the link's own exchanges.
    ecu.sendLiveFrame();
    QElapsedTimer t;
    t.start();
    while (app.ecu.CentralinaDaIdentificare && t.elapsed() < entroMs) {
        if (app.link.RichiestaInCorso == -1 && !app.TimeOutReq.isActive())
            ecu.sendLiveFrame();
        QTest::qWait(5);
    }
    return !app.ecu.CentralinaDaIdentificare;
}

bool BancoCollegamento::attendoInattivo(int entroMs)
{
    QElapsedTimer t;
    t.start();
    while (app.link.RichiestaInCorso != -1 && t.elapsed() < entroMs)
        QTest::qWait(5);
    // Queued calls to the screens are delivered even on timeout.
    passoFuoco();
    return app.link.RichiestaInCorso == -1;
}

void BancoCollegamento::passoFuoco()
{
    QCoreApplication::sendPostedEvents(&app.schermate, QEvent::MetaCall);
}

QByteArrayList BancoCollegamento::righeRegistro() const
{
    QByteArray testo = cartella.leggi("MESSAGGI.TXT");
    QByteArrayList righe = testo.split('\n');
    // A final newline leaves an empty last element, which is dropped; CRLF endings lose their CR.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    for (QByteArray &r : righe)
        if (r.endsWith('\r'))
            r.chop(1);
    return righe;
}

QByteArrayList BancoCollegamento::righeRegistroSenzaDati() const
{
    QByteArrayList r;
    // A live-data frame: 02 95 F1 3A 64 ...
    for (const QByteArray &riga : righeRegistro())
        if (!riga.startsWith("0295F13A64"))
            r << riga;
    return r;
}

void BancoCollegamento::cancelloRegistro() const
{
    // Later reads of the log then show only lines written after this.
    QFile::remove(cartella.file("MESSAGGI.TXT"));
}
