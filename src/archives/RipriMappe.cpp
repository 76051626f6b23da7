#include "archives/RipriMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/DiarioArchivi.h"
#include "archives/DiscoMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "shell/Fuoco.h"
#include "core/FileCartelle.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <utility>

namespace {

// A chosen map on its way into the archive: its names and the disk's note,
// its file in TEMP and the archive's file it replaces or makes.
struct MappaRipristinata {
    MappaDisco m;
    QVariant nota;
    QString origine, destinazione;
    // The scratch file beside `destinazione` that holds the new content.
    QString provvisorio;
    // Its permissions let its owner write it.
    bool scrivibile = false;
};

// Writes the maps' files and their records as one act that a kill leaves
// whole or undone, every map with its old file and record or every map with
// the new ones. Each map's new content, its copy in TEMP, is moved into a
// scratch file beside its file (copied when it cannot be moved), and all of
// them flushed together; a note (MAPPATURE's .VORNTELLAN-MAPPE, under its
// lock) then names each map and its scratch file, and the act's mark; the records follow in one transaction with the
// mark (a row of the archive's table ATTI), whose commit is the point of no
// return; the scratch files then take their files' places, are flushed
// together, the note goes, and then the mark. A start after a kill finishes
// the act when it finds the mark, and undoes it otherwise
// (RiprendoMappeInterrotte): the mark, not the records, tells, since a
// record may be the same before and after (a disk restored twice). A map
// whose file could not be written is named in `mancate`; a record or the
// mark that cannot be written undoes the whole act. Why the act could not
// begin (its lock, its note) in *perche. `noti`, when given, holds the
// archive's records as read since it was opened (its lock keeps every other
// writer away): a map it lacks is added without a seek. `cartelle` holds
// the map folders the act has made already.
void RipristinoMappe(const QString &programma, const QString &archivio, Archivio &db, Tabella &mappe,
                     QList<MappaRipristinata> &scelte, RecordMappe *noti, QSet<QString> cartelle,
                     QStringList *mancate, QString *perche)
{
    const QString diario = DiarioMappe(programma);
    // Held from the first scratch file until the note is gone: no start
    // (of another copy sharing MAPPATURE) cleans up or finishes meanwhile.
    BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
    if (!scelte.isEmpty() && !DiarioArchivi::PrendoPerScrivere(blocco, perche)) {
        for (const MappaRipristinata &s : std::as_const(scelte))
            *mancate << s.m.nome();
        return;
    }
    LottoScritture lotto;
    QList<const MappaRipristinata *> pronte;
    // A copy in TEMP that two chosen maps share is copied to each; any
    // other is moved into its scratch file.
    QHash<QString, int> usi;
    for (const MappaRipristinata &s : std::as_const(scelte))
        ++usi[s.origine];
    // Each map folder made once for all its maps.
    const auto creo = [&cartelle](const QString &cartella) {
        if (cartelle.contains(cartella))
            return true;
        if (!CreoCartelle(cartella + u'/'))
            return false;
        cartelle.insert(cartella);
        return true;
    };
    // The first map's reason is said; a process out of descriptors restores nothing.
    Cammino::Esito fallita;
    for (MappaRipristinata &s : scelte) {
        ScritturaIntera w(s.destinazione);
        if (s.destinazione.isEmpty() || !creo(QFileInfo(s.destinazione).path())
            || !(usi.value(s.origine) == 1 ? PrendoContenuto(s.origine, w) : w.apro() && CopioContenuto(s.origine, w))
            || !w.preparo()) {
            *mancate << s.m.nome();
            if (fallita.ok())
                fallita = w.esito();
            continue;
        }
        s.scrivibile = w.modo() & S_IWUSR;
        s.provvisorio = w.lascio();
        pronte << &s;
    }
    if (!fallita.ok() && perche->isEmpty())
        *perche = fallita.testo();
    if (pronte.isEmpty())
        return;
    const auto provvisorio = [](const MappaRipristinata &s) {
        return QFileInfo(s.destinazione).path() + u'/' + s.provvisorio;
    };
    // Nothing restored: the scratch files go, then the note.
    const auto nessuna = [&](bool nota) {
        for (const MappaRipristinata *s : std::as_const(pronte)) {
            Cammino::Tolgo(provvisorio(*s));
            *mancate << s->m.nome();
        }
        if (nota)
            DiarioArchivi::Tolgo(diario);
    };
    if (fallita.codice == EMFILE || fallita.codice == ENFILE) {
        nessuna(false);
        return;
    }
    const QString segno = DiarioArchivi::NuovoSegno();
    // The note's text made as it goes: each map's file (its path below the
    // archive), its key and its scratch file.
    QByteArray nota = "{\"atto\":\"ripristino\",\"segno\":"; // never shown
    DiarioArchivi::AggiungoTesto(nota, segno);
    nota += ",\"mappe\":[";
    const QString radice = QDir::cleanPath(archivio) + u'/';
    for (qsizetype i = 0; i < pronte.size(); ++i) {
        const MappaRipristinata *s = pronte[i];
        const MappaDisco &m = s->m;
        const QString dove = s->destinazione.startsWith(radice) ? s->destinazione.mid(radice.size())
                                                                 : QDir(archivio).relativeFilePath(s->destinazione);
        nota += i > 0 ? ",{\"parti\":" : "{\"parti\":"; // never shown
        DiarioArchivi::AggiungoLista(nota, dove.split(u'/'));
        nota += ",\"chiave\":";
        DiarioArchivi::AggiungoLista(nota, {m.tipo, m.marca, m.modello, m.file});
        nota += ",\"provvisorio\":"; // never shown
        DiarioArchivi::AggiungoTesto(nota, s->provvisorio);
        nota += '}';
    }
    nota += "]}";
    // The scratch files, then the note, surely on the disk before any record.
    if (!lotto.scarico()) {
        nessuna(false);
        return;
    }
    if (!DiarioArchivi::ScrivoTesto(diario, nota, perche)) {
        nessuna(true);
        return;
    }
    if (!lotto.scarico() || !db.Inizio()) {
        nessuna(true);
        return;
    }
    bool scritti = DiarioArchivi::ScrivoSegno(db, segno);
    for (const MappaRipristinata *s : std::as_const(pronte)) {
        if (!scritti)
            break;
        const MappaDisco &m = s->m;
        const bool presente = (!noti || noti->Cerca(m.tipo, m.marca, m.modello, m.file))
                              && mappe.Cerca(Ricerca::Uguale, {m.tipo, m.marca, m.modello, m.file});
        scritti = (presente ? mappe.Modifica() : mappe.Nuovo()) && mappe.Imposta(CampiMappe::TipoImpianto, m.tipo)
                  && mappe.Imposta(CampiMappe::Marca, m.marca) && mappe.Imposta(CampiMappe::Modello, m.modello)
                  && mappe.Imposta(CampiMappe::File, m.file) && mappe.Imposta(CampiMappe::Note, s->nota)
                  && mappe.Aggiorna();
        if (!scritti)
            mappe.Annulla();
        else if (noti && !presente)
            noti->Aggiunto({m.tipo, m.marca, m.modello, m.file, s->nota});
    }
    Cammino::Passo(db.percorso());
    if (!scritti || !db.Confermo()) {
        db.Annullo();
        nessuna(true);
        return;
    }
    // Past the point of no return: each new content takes its file's place.
    // One that cannot leaves the note, and the mark, for the next start to finish.
    bool finito = true;
    for (const MappaRipristinata *s : std::as_const(pronte)) {
        if (!Cammino::Rinomino(provvisorio(*s), s->destinazione).ok()) {
            finito = false;
            *mancate << s->m.nome();
            continue;
        }
        if (!s->scrivibile)
            TolgoSolaLettura(s->destinazione);
    }
    // The renames on the disk before the note goes (the map folders are
    // MAPPATURE's file system's).
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(archivio, &e);
    if (cartella.valida())
        lotto.annoto(cartella.fd());
    if (lotto.scarico() && finito && DiarioArchivi::Tolgo(diario))
        DiarioArchivi::TolgoSegno(db, segno);
}
} // namespace

namespace {
// The first two records of a disk's database (its copy in TEMP) that the
// archive cannot tell apart (their names alike but for letter case or
// blanks at the end), as "type\brand\model\file" the way each spells it:
// the archive's index of names takes no such pair, and the disk is refused
// whole. Empty when there are none (or the database cannot be read).
QStringList RecordDoppi(const QString &cartella)
{
    Archivio db;
    if (!AproArchivioMappe(cartella, QLatin1String(FileDiscoMappe), db, ModoApertura::SolaLettura))
        return {};
    Tabella t = db.tabella(SchemaMappe());
    t.Indice(QLatin1String(CampiMappe::PerNome));
    // In the index's order records alike are neighbours.
    QStringList prima, nomePrima;
    for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
        QStringList chiave, nome;
        for (const char *campo : {CampiMappe::TipoImpianto, CampiMappe::Marca, CampiMappe::Modello, CampiMappe::File}) {
            const QVariant v = t.Valore(QLatin1String(campo));
            // A Null name, or one that is no text, equals no other.
            if (v.isNull() || v.typeId() != QMetaType::QString)
                break;
            chiave << Collazione::Piegato(v.toString());
            nome << v.toString();
        }
        if (chiave.size() < 4)
            continue;
        if (chiave == prima)
            return {nomePrima.join(u'\\'), nome.join(u'\\')};
        prima = chiave;
        nomePrima = nome;
    }
    return {};
}
} // namespace

RipriMappe::RipriMappe(Applicazione &app)
    : SchermataDiscoMappe(app, QStringLiteral("RipriMappe"), false, QStringLiteral("DiscoDest"),
                          QStringLiteral("Directory"), QStringLiteral("LabSalva"), QStringLiteral("Ripristina"), // never shown
                          QStringLiteral("F1"), Qt::Key_F1)
{
    Posiziono(m_cartelle->Disco(), 120, 360, 4095, 315);
    Posiziono(m_cartelle->Cartella(), 4320, 360, 4695, 1665);
    Posiziono(m_scelta->ElencoMM(), 120, 2760, 5655, 2175);
    Posiziono(m_scelta->ElencoAll(), 6000, 2760, 5775, 2175);
    m_scelta->BoxTasti()->move(Twips::px(2880), Twips::px(5040));
    Posiziono(m_etichette[0], 120, 120, 8895, 240);
    Posiziono(m_etichette[1], 120, 2520, 5655, 240);
    Posiziono(m_etichette[2], 6000, 2520, 5775, 240);
    Posiziono(AreaSegnalazione(), 120, 7680, 8895, 375);

    // Load.
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(app.LeggoTestoLingua("RipriMappe", "CAPTION"));
    for (int i = 0; i < 3; ++i)
        m_etichette[i]->setText(app.LeggoTestoLingua(QStringLiteral("RipriMappe"), QStringLiteral("LABSALVA.%1").arg(i)));
    m_azione->setText(app.LeggoTestoLingua("TASTI", "AGGIORNA"));
    m_esci->setText(app.LeggoTestoLingua("TASTI", "ESCI"));
    CaricoMarchi(app.PercorsoProgramma, m_immagini);
    connect(m_cartelle, &SceltaCartella::discoScelto, this, &RipriMappe::DiscoCambiato);
    connect(m_cartelle, &SceltaCartella::cambioCartella, this, &RipriMappe::CartellaCambiata);
    m_cartelle->Inizio(app.PercorsoProgramma);
    Form_Resize();
}

void RipriMappe::Form_Resize()
{
    DisponoComune();
    // From the top: the drive and folder lists, the two map trees, the picker
    // buttons. The folder list and the trees share the height the window has
    // beyond the design's.
    QTreeWidget *mm = m_scelta->ElencoMM(), *all = m_scelta->ElencoAll();
    QWidget *tasti = m_scelta->BoxTasti();
    const int piu = AltezzaInPiu(5040 + 735);
    const int cartelle = piu / 2, alberi = piu - cartelle;
    QComboBox *disco = m_cartelle->Disco();
    disco->setGeometry(mm->x(), Twips::px(360), mm->width(), disco->height());
    m_cartelle->Cartella()->setGeometry(all->x(), Twips::px(360), all->width(), Twips::px(1665) + cartelle);
    for (QWidget *e : {m_etichette[1], m_etichette[2]})
        e->move(e->x(), Twips::px(2520) + cartelle);
    for (QTreeWidget *t : {mm, all})
        t->setGeometry(t->x(), Twips::px(2760) + cartelle, t->width(), Twips::px(2175) + alberi);
    tasti->move(tasti->x(), Twips::px(5040) + piu);
}

// Another drive: a drive that cannot be opened is asked about again (Retry)
// or given up (Cancel), which leaves the folder where it was and the restore
// disabled until a drive opens.
void RipriMappe::DiscoCambiato(int indice)
{
    m_segnalazione->clear();
    m_azione->setEnabled(true);
    QPointer<RipriMappe> io(this);
    for (;;) {
        const ErroreDisco e = m_cartelle->ImpostoDisco(indice);
        if (e == ErroreDisco::Nessuno)
            return;
        const bool ancora = ChiedoRiprovaDisco(app(), e);
        if (!io)
            return;
        if (!ancora) {
            m_azione->setEnabled(false);
            m_cartelle->RimettoDisco();
            return;
        }
    }
}

// The disk's maps: its database is only read, where it is (a disk whose
// writing was cut short is put back together first). What the last folder
// had to say goes with it.
void RipriMappe::CartellaCambiata(const QString &percorso)
{
    m_scelta->ElencoMM()->clear();
    m_segnalazione->clear();
    const QString p = percorso.trimmed();
    Applicazione &a = app();
    Cammino::Sessione sessione;
    // Before the disk is put back together: the repair never brings a link in.
    if (DiscoMappeCollegato(p)) {
        m_segnalazione->setText(a.LeggoTestoLingua("SEGNALAZIONI", "DISCO_COLLEGAMENTO"));
        return;
    }
    RiparoDiscoMappe(p);
    // No database: no disk. One that is not a file (a folder, a pipe) cannot
    // be read, whatever its letter case; another one of the same name is not
    // used, and named.
    QStringList nonUsati;
    const QString file = DatabaseDisco(p, QLatin1String(FileDiscoMappe), &nonUsati);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    QStringList testi;
    Archivio db;
    if (info.isFile() && db.apri(file, {&SchemaMappe()}, ModoApertura::SolaLettura)) {
        Tabella t = db.tabella(SchemaMappe());
        int rifiutate = 0;
        const QList<MappaDisco> mappe = MappeValide(t, &rifiutate, p);
        CaricoAlberoMappe(t, m_scelta->ElencoMM(), m_immagini);
        TengoSoloMappe(m_scelta->ElencoMM(), mappe);
        m_scelta->ElencoMM()->expandToDepth(1);
        if (rifiutate > 0)
            testi << TestoUnoOMolti(a, nome(), QStringLiteral("MAPPA_NON_VALIDA"), QStringLiteral("MAPPE_NON_VALIDE"),
                                    rifiutate, QString::number(rifiutate));
    } else {
        testi << a.LeggoTestoLingua("RipriMappe", "DISCO_NON_LEGGIBILE");
    }
    db.chiudi();
    if (!nonUsati.isEmpty())
        testi << TestoConNomi(a, QStringLiteral("SEGNALAZIONI"), QStringLiteral("VOCE_NON_USATA"),
                              QStringLiteral("VOCI_NON_USATE"), nonUsati);
    m_segnalazione->setText(testi.join(u'\n'));
}

void RipriMappe::Azione_Click()
{
    Applicazione &a = app();
    if (m_scelta->ElencoAll()->topLevelItemCount() == 0)
        return;
    const QString temp = a.percorso(QStringLiteral("TEMP"));
    const QString p = m_cartelle->Percorso().trimmed();
    if (p.isEmpty()) {
        QApplication::beep();
        m_cartelle->Cartella()->setFocus();
        CancelloTemp(temp);
        return;
    }
    if (DiscoMappeCollegato(p)) {
        QApplication::beep();
        m_segnalazione->setText(a.LeggoTestoLingua("SEGNALAZIONI", "DISCO_COLLEGAMENTO"));
        return;
    }
    // Each folder of the act (the disk's, TEMP's, MAPPATURE's) walked to once.
    Cammino::Sessione sessione;
    QPointer<RipriMappe> io(this);
    const QPointer<QWidget> fuoco = FuocoIn(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    m_segnalazione->setText(a.LeggoTestoLingua("RipriMappe", "SEGNALAZIONE_2"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QString archivio = a.percorso(QStringLiteral("MAPPATURE"));
    CancelloTemp(temp);
    RiparoDiscoMappe(p);
    // TEMP is a scratch copy, read at once and removed at the end: nothing
    // in it is flushed to the disk on its own (what the restore moves from
    // it into the archive is flushed with the archive's files).
    Cammino::Esito nonCopiato; // why the copy failed, when a step was refused
    const bool copiato = [&] {
        LottoScritture senzaScarico(LottoScritture::Modo::SenzaScarico);
        return CopioDiscoMappe(p, temp, &nonCopiato);
    }();
    Archivio dbArchivio, dbDisco;
    const bool archivioAperto = copiato && AproArchivioMappeConAtti(archivio, dbArchivio);
    const bool aperti = archivioAperto && AproArchivioMappe(temp, QLatin1String(FileDiscoMappe), dbDisco);
    // A disk that names one map twice is named with the two records.
    const QStringList doppi = archivioAperto && !aperti ? RecordDoppi(temp) : QStringList();
    QStringList mancate, nonUsati, bloccati;
    // Why the act could not begin.
    QString perche;
    if (aperti) {
        Tabella mappe = dbArchivio.tabella(SchemaMappe());
        Tabella disco = dbDisco.tabella(SchemaMappe());
        mappe.Indice(QLatin1String(CampiMappe::PerNome));
        disco.Indice(QLatin1String(CampiMappe::PerNome));
        // Each folder of the copy and of the archive listed once for all the maps.
        VociCartelle vociTemp, vociArchivio;
        QSet<QString> fatte; // the archive's map folders made so far
        // Both tables read once, in one walk each (neither is written before
        // the last question), for the look-ups of every chosen map.
        RecordMappe recordDisco, recordArchivio;
        const bool discoLetto = recordDisco.Leggo(disco), archivioLetto = recordArchivio.Leggo(mappe);
        // What each chosen map brings is decided first (the questions
        // asked); the files and records are then written together.
        QList<MappaRipristinata> scelte;
        bool interrotto = false;
        const QList<ChiaveMappa> scelteChiavi = m_scelta->MappeScelte();
        scelte.reserve(scelteChiavi.size());
        for (const ChiaveMappa &k : scelteChiavi) {
            const MappaDisco m = MappaScelta(k);
            const QVariantList chiavi{m.tipo, m.marca, m.modello, m.file};
            // The map as the disk holds it: a valid record and its file.
            RecordMappe::Record cercato;
            const RecordMappe::Record *record = nullptr;
            const bool valida = ControlloMappaDisco(k.tipo, k.marca, k.modello, k.file) == MappaRifiutata::Nessuna;
            if (valida && discoLetto) {
                record = recordDisco.Cerca(m.tipo, m.marca, m.modello, m.file);
            } else if (valida && disco.Cerca(Ricerca::Uguale, chiavi)) {
                cercato = {disco.Testo(CampiMappe::TipoImpianto), disco.Testo(CampiMappe::Marca),
                           disco.Testo(CampiMappe::Modello), disco.Testo(CampiMappe::File),
                           disco.Valore(CampiMappe::Note)};
                record = &cercato;
            }
            if (!record) {
                mancate << m.nome();
                continue;
            }
            const QVariant nota = record->nota.isNull() ? QVariant() : TestoONull(record->nota.toString());
            // The file in the folders the record names; its twins are named, never taken.
            const FileDiscoMappa sulDisco =
                FileMappaDisco(temp, {record->tipo, record->marca, record->modello, record->file}, &vociTemp);
            nonUsati << sulDisco.nonUsati;
            const QString origine = sulDisco.file;
            if (!vociTemp.File(origine)) {
                mancate << m.nome();
                continue;
            }
            // A read-only map-set file of the archive is its owner's: it is
            // never replaced (nor asked about), and it keeps its record.
            bool esiste = false;
            const QString destinazione =
                FileMappaIn(archivio, m.tipo, m.marca, m.modello, m.file, &vociArchivio, &esiste);
            // What the restore makes there is found by the maps after this
            // one: its folders are made now (the files come once all are
            // chosen), so that a brand or model spelled otherwise by a later
            // record goes into the same folder.
            if (const QString cartella = QFileInfo(destinazione).path();
                !destinazione.isEmpty() && !fatte.contains(cartella) && CreoCartelle(cartella + u'/'))
                fatte.insert(cartella);
            vociArchivio.Aggiunta(destinazione);
            const auto solaLettura = [&] {
                if (!ScritturaIntera::SolaLettura(destinazione))
                    return false;
                bloccati << u'"' + QDir(archivio).relativeFilePath(destinazione) + u'"';
                return true;
            };
            // A file the archive's listing lacks is made new (one put there
            // meanwhile is still never replaced when read-only: the write refuses it).
            if (esiste && solaLettura())
                continue;
            const bool presente = archivioLetto ? recordArchivio.Cerca(m.tipo, m.marca, m.modello, m.file) != nullptr
                                                : mappe.Cerca(Ricerca::Uguale, chiavi);
            if (presente) {
                QApplication::restoreOverrideCursor();
                const int r =
                    MostroMessaggio(a, TestoConNome(a.LeggoTestoLingua("RipriMappe", "SEGNALAZIONE_1"),
                                                    NomeInMessaggio(m.nome())), 36,
                                    a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // A box closed by no answer (the program told to end, the
                // screen gone): a restore whose questions were not all
                // answered restores nothing.
                if (!io || r == MsgBox1::Chiusa) {
                    interrotto = true;
                    break;
                }
                if (r != MsgBox1::Si || solaLettura())
                    continue;
            }
            scelte << MappaRipristinata{m, nota, origine, destinazione, {}};
        }
        // A folder of the disk that could not be copied, or of the copy
        // that could not be listed (no descriptor left...), is why its maps
        // were not found.
        if (!nonCopiato.ok() && perche.isEmpty())
            perche = nonCopiato.testo();
        if (!vociTemp.Esito().ok() && perche.isEmpty())
            perche = vociTemp.Esito().testo();
        if (interrotto) {
            mancate.clear();
            bloccati.clear();
            for (const ChiaveMappa &k : scelteChiavi)
                mancate << MappaScelta(k).nome();
        } else {
            RipristinoMappe(a.PercorsoProgramma, archivio, dbArchivio, mappe, scelte,
                            archivioLetto ? &recordArchivio : nullptr, fatte, &mancate, &perche);
        }
    }
    dbArchivio.chiudi();
    dbDisco.chiudi();
    // The copy goes before the restore says it is done.
    CancelloTemp(temp);
    QApplication::restoreOverrideCursor();
    if (io) {
        QApplication::beep();
        QString testo;
        // A copy refused for another reason than room (no descriptor left,
        // a folder that cannot be read or written...) says so first.
        const QString archivioNonAperto = !copiato ? (nonCopiato.spazio() ? QString() : nonCopiato.testo())
                                          : !archivioAperto ? dbArchivio.errore()
                                                            : dbDisco.errore();
        if (!copiato && archivioNonAperto.isEmpty() && DiscoMappeLeggibile(p))
            testo = a.LeggoTestoLingua("SEGNALAZIONI", "TEMP_NON_SCRITTA");
        else if (!doppi.isEmpty())
            testo = TestoConNomi(a, nome(), QStringLiteral("MAPPA_DOPPIA"), QStringLiteral("MAPPA_DOPPIA"),
                                 {u'"' + doppi[0] + u'"', u'"' + doppi[1] + u'"'});
        else if (!aperti)
            testo = (archivioNonAperto.isEmpty() ? QString() : a.DalProgramma(archivioNonAperto) + u'\n')
                    + a.LeggoTestoLingua("RipriMappe", "SEGNALAZIONE_4");
        else {
            // Why the act could not begin comes first, then what it left out.
            QStringList testi;
            if (!perche.isEmpty())
                testi << a.DalProgramma(perche);
            if (!mancate.isEmpty())
                testi << TestoConNomi(a, nome(), QStringLiteral("MAPPA_NON_RIPRISTINATA"),
                                      QStringLiteral("MAPPE_NON_RIPRISTINATE"), mancate);
            if (!bloccati.isEmpty())
                testi << TestoConNomi(a, nome(), QStringLiteral("FILE_SOLA_LETTURA"),
                                      QStringLiteral("FILES_SOLA_LETTURA"), bloccati);
            testo = testi.isEmpty() ? a.LeggoTestoLingua("RipriMappe", "SEGNALAZIONE_3") : testi.join(u'\n');
        }
        if (aperti && !nonUsati.isEmpty()) {
            nonUsati.removeDuplicates();
            for (QString &n : nonUsati)
                n = u'"' + n + u'"';
            testo += u'\n' + TestoConNomi(a, QStringLiteral("SEGNALAZIONI"), QStringLiteral("VOCE_NON_USATA"),
                                           QStringLiteral("VOCI_NON_USATE"), nonUsati);
        }
        m_segnalazione->setText(testo);
        setEnabled(true);
        RestituiscoFuoco(this, fuoco);
    }
}
