#include "app/Avvio.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/ElencoSoftware.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "core/Lingua.h"
#include "core/Seriale.h"
#include "core/VORNTellan.h"
#include "app/Cablaggio.h"
#include "livedata/Canali.h"
#include "livedata/Memorf.h"
#include "livedata/Registrazione.h"
#include "platform/Cammino.h"
#include "platform/IstanzaUnica.h"
#include "platform/ScritturaIntera.h"
#include "platform/SegnaliTermine.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

QString NormalizzoPercorso(const QString &cartella)
{
    QString p = cartella.trimmed();
    if (p.size() > 1 && (p.endsWith('/') || p.endsWith('\\')))
        p.chop(1);
    return p;
}

void InizializzoComunicazione(Applicazione &app)
{
    auto &l = app.link;
    l.RichiestaInCorso = -1;
    l.BufferRicezione.clear();
    l.FunzioneAttiva = -1;
    l.ModoEsperto = true;
    l.CampionamentoAttivo = false;
}

void AzzeroStatoCentralina(Applicazione &app)
{
    auto &e = app.ecu;
    e.CentralinaDaIdentificare = true;
    e.DatiValidi = false;
    e.DatiCentralina[0].Contatore = -1;
    e.DatiCentralina[1].Contatore = -1;
    e.CentralinaInNormale = true;
    e.ModoLimitato = false;
    e.IdentificazioneCentralina = Identificazione{};
    auto &t = app.taratura;
    t.PassoTaratura = -1;
    t.SottoPassoGiri = -1;
    t.TaraturaGuidata = false;
}

namespace {
void CancelloSeEsiste(const QString &percorso)
{
    // Only a plain file of the program's: a link (and what it leads to) and a
    // read-only file stay, and the run goes on; so does a leftover that
    // cannot be deleted. Never opened: a pipe there is never waited on.
    ScritturaInCoda::Tolgo(percorso);
}
}

namespace {
// The running-copy test. Another copy running in the folder ends this one
// at once, silently, having touched nothing. Something at the lock's name
// that the program cannot lock (a folder, a pipe, a link, a read-only
// file...) leaves the test unanswered: a start then could take the files of
// a copy that runs (its frame log, its map read's scratch file), so the
// program does not start, and a box names the entry and what to do.
bool UnicaCopia(Applicazione &app, const QString &cartella)
{
    app.istanza = std::make_unique<IstanzaUnica>(cartella);
    IstanzaUnica::Stato stato = app.istanza->acquisisci();
    if (stato == IstanzaUnica::Stato::NonBloccabile) {
        // Only read: the language of the settings, for the box's words; the
        // test is made again in it, so that its reason is said in it too.
        app.PercorsoProgramma = NormalizzoPercorso(cartella);
        LeggoLingua(app);
        stato = app.istanza->acquisisci();
    }
    if (stato == IstanzaUnica::Stato::Presa)
        return true;
    if (stato == IstanzaUnica::Stato::NonBloccabile) {
        QMessageBox::critical(nullptr, app.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"),
                              app.LeggoTestoLingua("SEGNALAZIONI", "COPIA_NON_VERIFICABILE") + QStringLiteral("\n\n")
                                  + app.istanza->perche());
    }
    app.istanza.reset();
    return false;
}
} // namespace

void RiprendoFile(Applicazione &app, QStringList *rifiutati)
{
    // A map-set save, deletion or restore, or a data sheet's saving, that a
    // kill cut short is finished or undone first: a save's new content waits
    // in a scratch file that the clean-up below would otherwise take (the
    // map archive's folders are cleaned up by the map sets' own, under their
    // note's lock).
    RiprendoMappeInterrotte(app.PercorsoProgramma, rifiutati);
    RiprendoSchedaInterrotta(app, rifiutati);
    // The scratch copy of an update disk that a kill left in TEMP (thousands
    // of files): nothing needs it once its act is over, and no act's note
    // names anything in it (each keeps its new files beside their places).
    // Only the program's own TEMP goes, through the walk: a link at its name
    // goes itself, never what it leads to; what cannot go is named.
    if (const Cammino::Esito e = Cammino::TolgoAlbero(app.percorso("TEMP"), true); !e.ok())
        *rifiutati << e.testo();
    CancelloSeEsiste(app.percorso("MESSAGGI.TXT"));
    CancelloSeEsiste(app.percorso("MAPPA.TMP"));
    CancelloSeEsiste(app.percorso("VTMAPPA.TMP"));
    // A write cut short (the program killed) leaves its new content beside
    // the file under the writer's own scratch name: those go from the folders
    // the program replaces files in (the program folder itself, the software
    // files; the map archive's folder and its map folders of type, brand and
    // model, and the data sheets' folder, above, each under its note's lock
    // and only while no note stands there). A scratch file that a writer holds (another copy of
    // the program saving into a map folder shared through a link) stays;
    // hidden folders and deeper ones are no map folders, and no link below
    // those folders is followed. Copies the technician made of a file stay,
    // whatever their names.
    CancelloScrittureInterrotte(app.PercorsoProgramma);
    CancelloScrittureInterrotte(CartellaSoftwareArchivio(app.PercorsoProgramma));
}

void AllineoArchivi(Applicazione &app, QStringList *rifiutati)
{
    // A map set whose storing was cut short between its file and its record
    // gets its record, map folders that the archive cannot tell apart become
    // one, a software restore cut short is finished, and a data sheet whose
    // storing was cut short gets its folder.
    AllineoArchivioMappe(app.PercorsoProgramma, app.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_TENUTA"), rifiutati);
    AllineoArchivioSoftware(app.PercorsoProgramma, rifiutati);
    AllineoArchivioDati(app.PercorsoProgramma);
}

bool Main(Applicazione &app, const QString &cartella)
{
    // 1-2. Work in the program folder; end at once when another copy runs
    // there (or, after a box, when that cannot be told).
    QDir::setCurrent(cartella);
    if (!UnicaCopia(app, cartella))
        return false;

    // 3-5. The base of every path, the archive folders, no leftovers of an earlier run.
    app.PercorsoProgramma = NormalizzoPercorso(cartella);
    // Only read, and read again in its place below: what the start finds
    // and leaves alone from here on is named in the technician's language.
    LeggoLingua(app);
    for (const char *sotto : {"MAPPATURE/LPG/", "MAPPATURE/CNG/", "SOFTWARE/", "DATI/"})
        CreoCartelle(app.percorso(QString::fromLatin1(sotto)));
    QStringList rifiutati;
    RiprendoFile(app, &rifiutati);

    // 6-13. State, tables, language, serial link, channels, recording ring.
    InizializzoComunicazione(app);
    AzzeroStatoCentralina(app);
    InizializzoParametri(app.parametri);
    CreoCollegamento(app);
    LeggoLingua(app, &rifiutati);
    // After the language, whose text notes a map set kept under a new name.
    AllineoArchivi(app, &rifiutati);
    LeggoParametriSeriale(app);
    // An end asked for from outside (SIGTERM, SIGHUP, SIGINT) stops the
    // start-up here, every step before it done whole: before the port box
    // could show, or once it closed (the end closes it). No main window
    // shows; the lock goes with the application.
    if (SegnaliTermine::arrivato())
        return false;
    AproPortaSeriale(app);
    if (SegnaliTermine::arrivato())
        return false;
    LeggoParametriCanali(app);
    AzzeroRegistrazione(app);

    // 14. The main window; its load shows the main menu.
    RegistroTutteLeSchermate(app);
    auto *finestra = new VORNTellan(app);
    // Maximized; the screen's size also serves where no window manager maximizes.
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        finestra->setGeometry(schermo->availableGeometry());
    finestra->showMaximized();
    // What the start-up found at the name of a file of its own and left
    // alone (a pipe, a link, a read-only file...) is said whole in the status
    // strip, each entry on its own line, named below the program folder.
    if (!rifiutati.isEmpty())
        VORNTellan::MostroIntero(finestra->Segnalazione1(),
                                 app.LeggoTestoLingua("SEGNALAZIONI", "AVVIO_NON_USATI") + u'\n'
                                     + app.DalProgramma(rifiutati.join(u'\n')));
    return true;
}
