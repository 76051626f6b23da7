#include "archives/CreaDiscoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "core/VORNTellan.h"
#include "platform/Cammino.h"
#include "platform/Colori.h"
#include "platform/ScritturaIntera.h"
#include "shell/MsgBox1.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

CreaDiscoMappe::CreaDiscoMappe(Applicazione &app)
    : SchermataDiscoMappe(app, QStringLiteral("CreaDiscoMappe"), true, QStringLiteral("DiscoDestinazione"),
                          QStringLiteral("CartellaDestinazione"), QStringLiteral("LabCD"), QStringLiteral("CreaAgg"),
                          QStringLiteral("F2"), Qt::Key_F2)
{
    Posiziono(m_scelta->ElencoMM(), 120, 360, 5655, 2175);
    Posiziono(m_scelta->ElencoAll(), 6000, 360, 5775, 2175);
    m_scelta->BoxTasti()->move(Twips::px(2880), Twips::px(2640));
    Posiziono(m_etichette[0], 120, 120, 5655, 240);
    Posiziono(m_etichette[1], 120, 3480, 5655, 240);
    Posiziono(m_etichette[2], 6000, 120, 5775, 240);
    Posiziono(m_cartelle->Nome(), 120, 3720, 11655, 285);
    Posiziono(m_cartelle->Disco(), 120, 4200, 5775, 315);
    Posiziono(m_cartelle->Cartella(), 6000, 4200, 5775, 2115);
    Posiziono(AreaSegnalazione(), 0, 6480, 10095, 495);

    // Load.
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(app.LeggoTestoLingua("CreaDiscoMappe", "CAPTION"));
    m_esci->setText(app.LeggoTestoLingua("TASTI", "ESCI"));
    m_azione->setText(app.LeggoTestoLingua("TASTI", "CREA"));
    for (int i = 0; i < 3; ++i)
        m_etichette[i]->setText(app.LeggoTestoLingua(QStringLiteral("CreaDiscoMappe"), QStringLiteral("LABCD.%1").arg(i)));
    for (int i = 0; i < 2; ++i) {
        m_scelta->Aggiungi(i)->setToolTip(
            app.LeggoTestoLingua(QStringLiteral("CreaDiscoMappe"), QStringLiteral("AGGIUNGI.%1").arg(i)));
        m_scelta->Rimuovi(i)->setToolTip(
            app.LeggoTestoLingua(QStringLiteral("CreaDiscoMappe"), QStringLiteral("RIMUOVI.%1").arg(i)));
    }
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/LPG/")));
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/CNG/")));
    CaricoMarchi(app.PercorsoProgramma, m_immagini);
    Archivio db;
    const bool aperto = AproArchivioMappe(app.percorso(QStringLiteral("MAPPATURE")), QStringLiteral("ARCHMAPPE.MDB"), db);
    if (aperto) {
        Tabella t = db.tabella(SchemaMappe());
        CaricoAlberoMappe(t, m_scelta->ElencoMM(), m_immagini);
        m_scelta->ElencoMM()->expandToDepth(1);
    }
    db.chiudi();
    m_scelta->Aggiungi(0)->setEnabled(aperto);
    m_scelta->Aggiungi(1)->setEnabled(aperto);
    m_azione->setEnabled(aperto);
    // Said at once, with why: the list stays empty and the buttons grey.
    if (!aperto)
        m_segnalazione->setText(app.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_28"))
                                + u'\n' + app.DalProgramma(db.errore()));

    connect(m_cartelle, &SceltaCartella::discoScelto, this, &CreaDiscoMappe::DiscoScelto);
    m_cartelle->Inizio(app.PercorsoProgramma);
    m_cartelle->Nome()->setText(m_cartelle->Percorso());
    Form_Resize();
}

void CreaDiscoMappe::Form_Resize()
{
    DisponoComune();
    // From the top: the two map trees, the picker buttons, the destination's
    // name, the drive and folder lists. The trees and the folder list share
    // the height the window has beyond the design's.
    QTreeWidget *mm = m_scelta->ElencoMM(), *all = m_scelta->ElencoAll();
    QWidget *tasti = m_scelta->BoxTasti();
    const int piu = AltezzaInPiu(4200 + 2115);
    const int alberi = piu / 2, cartelle = piu - alberi;
    for (QTreeWidget *t : {mm, all})
        t->setGeometry(t->x(), Twips::px(360), t->width(), Twips::px(2175) + alberi);
    tasti->move(tasti->x(), Twips::px(2640) + alberi);
    m_etichette[1]->move(m_etichette[1]->x(), Twips::px(3480) + alberi);
    QLineEdit *nome = m_cartelle->Nome();
    nome->setGeometry(mm->x(), Twips::px(3720) + alberi, mm->x() + all->width() + mm->width(), nome->height());
    QComboBox *disco = m_cartelle->Disco();
    disco->setGeometry(mm->x(), Twips::px(4200) + alberi, mm->width(), disco->height());
    m_cartelle->Cartella()->setGeometry(all->x(), Twips::px(4200) + alberi, all->width(), Twips::px(2115) + cartelle);
}

// A drive that cannot be opened is passed over: the folder list and the
// drive list stay.
void CreaDiscoMappe::DiscoScelto(int indice)
{
    if (m_cartelle->ImpostoDisco(indice) != ErroreDisco::Nessuno)
        m_cartelle->RimettoDisco();
    m_cartelle->Nome()->setText(m_cartelle->Percorso());
}

void CreaDiscoMappe::Azione_Click()
{
    Applicazione &a = app();
    m_segnalazione->clear();
    QString chiave;
    QString dettaglio;
    const QString d = m_cartelle->Testo().trimmed();
    if (m_scelta->ElencoAll()->topLevelItemCount() == 0) {
        chiave = QStringLiteral("SEGNALAZIONE_17");
    } else {
        switch (ControlloDestinazione(a.PercorsoProgramma, d)) {
        case EsitoDestinazione::Vuota:
        case EsitoDestinazione::Relativa: chiave = QStringLiteral("SEGNALAZIONE_18"); break;
        case EsitoDestinazione::NelProgramma: chiave = QStringLiteral("SEGNALAZIONE_21"); break;
        case EsitoDestinazione::Valida: break;
        }
    }
    // An old disk with a read-only file in a folder that can be written: it
    // is not replaced, and the file is named. (A folder that cannot be
    // written at all is told by the copy.)
    if (chiave.isEmpty() && CartellaScrivibile(d)) {
        if (const QString bloccata = SolaLetturaNelDisco(d); !bloccata.isEmpty()) {
            chiave = QStringLiteral("SEGNALAZIONE_19");
            dettaglio = TestoUnoOMolti(a, nome(), QStringLiteral("DISCO_SOLA_LETTURA"),
                                       QStringLiteral("DISCO_SOLA_LETTURA"), 1, u'"' + NomeInMessaggio(bloccata) + u'"');
        }
    }
    if (chiave.isEmpty()) {
        QPointer<CreaDiscoMappe> io(this);
        const int r = MostroMessaggio(a, DomandaScrivoDisco(a, d), 36, a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!io || r != MsgBox1::Si)
            return;
        // Each folder of the act (the archive's, TEMP's, the disk's) walked to once.
        Cammino::Sessione sessione;
        QStringList mancanti;
        QString motivo;
        const bool immagine = CreoImmagine(&mancanti);
        if (immagine && mancanti.isEmpty() && CopioCartellaOri(d, &motivo)) {
            chiave = QStringLiteral("SEGNALAZIONE_20");
        } else {
            chiave = QStringLiteral("SEGNALAZIONE_19");
            if (!mancanti.isEmpty())
                dettaglio = TestoConNomi(a, nome(), QStringLiteral("MAPPA_NON_PRESA"),
                                         QStringLiteral("MAPPE_NON_PRESE"), mancanti);
            else
                dettaglio = motivo;
        }
    }
    QString testo = a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), chiave);
    if (!dettaglio.isEmpty())
        testo += u'\n' + dettaglio;
    m_segnalazione->setText(testo);
}

bool CreaDiscoMappe::CreoImmagine(QStringList *mancanti)
{
    Applicazione &a = app();
    const QString archivio = a.percorso(QStringLiteral("MAPPATURE"));
    const QString temp = a.percorso(QStringLiteral("TEMP"));
    if (!CancelloTemp(temp))
        return false;
    Archivio dbArchivio, dbDisco;
    bool aperti = AproArchivioMappe(archivio, QStringLiteral("ARCHMAPPE.MDB"), dbArchivio)
                  && AproArchivioMappe(temp, QLatin1String(FileDiscoMappe), dbDisco);
    if (aperti) {
        // TEMP is a scratch image, read back at once by the copy to the
        // destination: nothing in it is flushed to the disk on its own, and
        // its records go in together, in one write of its database.
        LottoScritture lotto(LottoScritture::Modo::SenzaScarico);
        const bool insieme = dbDisco.Inizio();
        Tabella mappe = dbArchivio.tabella(SchemaMappe());
        Tabella disco = dbDisco.tabella(SchemaMappe());
        mappe.Indice(QLatin1String(CampiMappe::PerNome));
        disco.Indice(QLatin1String(CampiMappe::PerNome));
        // Each folder of the archive listed once for all the maps (the
        // creation only reads there).
        VociCartelle vociArchivio;
        // The archive's notes read in one walk; the image's records, all
        // written by this act into a database made anew, known as they go.
        RecordMappe note, scritti;
        const bool lette = note.Leggo(mappe), nuovo = disco.Vuota();
        for (const ChiaveMappa &k : m_scelta->MappeScelte()) {
            // The type in capitals on the disk, whatever its letter case in the archive.
            const MappaDisco m = MappaScelta(k);
            const QString origine = FileMappaIn(archivio, k.tipo, m.marca, m.modello, m.file, &vociArchivio);
            if (ControlloMappaDisco(k.tipo, k.marca, k.modello, k.file) != MappaRifiutata::Nessuna
                || !vociArchivio.File(origine)) {
                *mancanti << m.nome();
                continue;
            }
            const QVariantList chiavi{m.tipo, m.marca, m.modello, m.file};
            QVariant nota;
            if (!lette) {
                if (mappe.Cerca(Ricerca::Uguale, chiavi))
                    nota = mappe.Valore(CampiMappe::Note);
            } else if (const RecordMappe::Record *r = note.Cerca(m.tipo, m.marca, m.modello, m.file)) {
                nota = r->nota;
            }
            if ((!nuovo || scritti.Cerca(m.tipo, m.marca, m.modello, m.file)) && disco.Cerca(Ricerca::Uguale, chiavi))
                disco.Modifica();
            else
                disco.Nuovo();
            disco.Imposta(CampiMappe::TipoImpianto, m.tipo);
            disco.Imposta(CampiMappe::Marca, m.marca);
            disco.Imposta(CampiMappe::Modello, m.modello);
            disco.Imposta(CampiMappe::File, m.file);
            disco.Imposta(CampiMappe::Note, nota);
            // The image's folders are made by this act: each file is made
            // there at once.
            Cammino::Esito e;
            const Cammino::Cartella cartella =
                Cammino::AproCartella(temp + u'/' + m.tipo + u'/' + m.marca + u'/' + m.modello, &e, true);
            const bool aggiornato = disco.Aggiorna();
            if (aggiornato)
                scritti.Aggiunto({m.tipo, m.marca, m.modello, m.file, nota});
            if (!aggiornato || !cartella.valida() || !CopioInNuovo(origine, cartella, m.file + QStringLiteral(".LVT")))
                *mancanti << m.nome();
        }
        if (insieme && !dbDisco.Confermo()) {
            dbDisco.Annullo();
            aperti = false;
        }
    }
    dbArchivio.chiudi();
    dbDisco.chiudi();
    return aperti;
}

bool CreaDiscoMappe::CopioCartellaOri(const QString &nomeDest, QString *motivo)
{
    const QString d = nomeDest.trimmed();
    m_cartelle->Nome()->setText(d);
    if (ControlloDestinazione(app().PercorsoProgramma, d) != EsitoDestinazione::Valida)
        return false;
    return SostituiscoDisco(app().percorso(QStringLiteral("TEMP")), d, motivo);
}
