// The whole receive path: arbitrary bytes, in arbitrary reads, through frame
// extraction, dispatch, identification, the acknowledgement and read replies
// and the editors' loads, with the link's two timers expiring in between.
// After every read: the buffer is bounded, the pending code is one of the
// program's or none, the reply index is sane, the identification texts keep
// their lengths and the send queue holds whole frames of ours. At the end
// every line of the frame log is empty or one whole, checked frame.
//
// Input: a scenario byte (ECU identified or not; no screen, an editor or the
// main menu open), then steps: a raw read (length, bytes), a frame from the
// ECU built around a payload (length, bytes) - so that replies get past the
// checksum -, or an expiry of the link timers.

#include "../Proprieta.h"
#include "Pty.h"
#include "core/Applicazione.h"
#include "app/Cablaggio.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "platform/SerialControl.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Proprieta::esa;

struct Ambiente {
    QTemporaryDir cartella;
    Pty pty;
};
Ambiente *ambiente = nullptr;

void prepara()
{
    ambiente = new Ambiente;
    const QDir lingue(QStringLiteral(VT_SOURCE_DIR "/lang"));
    for (const QString &f : lingue.entryList({QStringLiteral("*.LNG")}, QDir::Files))
        QFile::copy(lingue.filePath(f), ambiente->cartella.filePath(f));
    QString errore;
    if (!ambiente->pty.open(&errore))
        qFatal("no pseudo-terminal: %s", qPrintable(errore));
}

bool frameBenFatto(const QByteArray &m)
{
    return m.size() >= 6 && m.size() <= 127 && m[0] == FormatoMessaggio::InizioMessaggio
           && m.back() == FormatoMessaggio::FineMessaggio && (quint8(m[1]) & 0x7F) == m.size()
           && CalcoloChecksum(m.mid(1, m.size() - 3)) == quint8(m[m.size() - 2]);
}

void verificoStato(Applicazione &app)
{
    const StatoCollegamento &l = app.link;
    VT_VERIFICA(l.BufferRicezione.size() <= MassimoBufferRicezione, QString::number(l.BufferRicezione.size()));
    VT_VERIFICA(l.RichiestaInCorso == Codice::Nessuna || CodiciRichiesta::voce(l.RichiestaInCorso),
                QString::number(l.RichiestaInCorso));
    VT_VERIFICA(l.IndiceRisposta >= -1, QString::number(l.IndiceRisposta));
    const Identificazione &id = app.ecu.IdentificazioneCentralina;
    VT_VERIFICA(id.Campo1.size() == 10 && id.Campo2.size() == 10 && id.Campo3.size() == 14
                    && id.Campo4.size() == 10 && id.Campo5.size() == 4,
                esa(id.Campo1 + id.Campo2 + id.Campo3 + id.Campo4 + id.Campo5));
    QByteArray coda = l.CodaInvio;
    while (!coda.isEmpty()) {
        const MessaggioEstratto m = TolgoMessaggioDaCoda(coda);
        VT_VERIFICA(m.Trovato && frameBenFatto(m.Dati) && quint8(m.Dati[2]) == FormatoMessaggio::IndirizzoPC,
                    esa(m.Dati));
    }
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::uint8_t scenario = in.byte();
    const QString registro = ambiente->cartella.filePath(QStringLiteral("MESSAGGI.TXT"));
    QFile::remove(registro);
    {
        Applicazione app;
        app.PercorsoProgramma = ambiente->cartella.path();
        app.NomeLingua = QStringLiteral("ENGLISH");
        InizializzoParametri(app.parametri);
        auto *link = new Collegamento(app);
        RegistroTutteLeSchermate(app);
        const QString dispositivo = ambiente->pty.slavePath();
        app.Comunic().setResolver([dispositivo](int) { return dispositivo; });
        VT_VERIFICA(app.Comunic().open(), dispositivo);
        app.ecu.CentralinaDaIdentificare = !(scenario & 1);

        // Every box a handler shows is answered with its first button at once.
        QTimer risponditore;
        risponditore.setInterval(0);
        QObject::connect(&risponditore, &QTimer::timeout, [] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<MsgBox1 *>(w); box && !box->Tasti().isEmpty())
                box->Tasti().front()->click();
            else if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        risponditore.start();

        static const char *const schermate[] = {nullptr, "MP_Normale", "MP_PienoCarico", "MainLambda"};
        if (const char *nome = schermate[(scenario >> 1) % 4])
            app.schermate.apri(QLatin1String(nome));
        verificoStato(app);

        while (!in.fine()) {
            const std::uint8_t passo = in.byte();
            switch (passo % 4) {
            case 0:
            case 1:
                app.link.BufferRicezione += in.bytes(in.byte());
                break;
            case 2:
                app.link.BufferRicezione += CreoMessaggio(in.bytes(in.byte() % 122), 0);
                break;
            default:
                if (app.TimeOutReq.isActive() && (passo & 4))
                    link->TimeOutReq_Timer();
                if (app.TimeOutDati.isActive() && (passo & 8))
                    link->TimeOutDati_Timer();
                break;
            }
            link->ElaboroRicezione();
            verificoStato(app);
        }
        app.Comunic().close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ambiente->pty.discardUnread();

    QFile f(registro);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (QByteArray riga : f.readAll().split('\n')) {
        if (riga.isEmpty())
            continue; // after the last line
        VT_VERIFICA(riga.endsWith('\r'), esa(riga));
        riga.chop(1);
        VT_VERIFICA(riga.isEmpty() || frameBenFatto(QByteArray::fromHex(riga)), QString::fromLatin1(riga));
        VT_VERIFICA(riga == riga.toUpper(), QString::fromLatin1(riga));
    }
}

} // namespace

VT_BERSAGLIO(ricezione, prepara, prova);
