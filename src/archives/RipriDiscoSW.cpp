#include "archives/RipriDiscoSW.h"
#include "archives/DiscoMappe.h"
#include "archives/DiscoSoftware.h"
#include "archives/ElencoSoftware.h"
#include "archives/SceltaCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

RipriDiscoSW::RipriDiscoSW(Applicazione &app)
    : SchermataSoftware(app, QStringLiteral("RipriDiscoSW"),
                        {QStringLiteral("BoxRipriDisco"), QStringLiteral("RipristinaAgg"), QStringLiteral("RIPRISTINA"),
                         QStringLiteral("BoxSorgente"), true})
{
    DidascalieSoftware(QStringLiteral("BOXRIPRIDISCO.CAPTION"), QStringLiteral("BOXSORGENTE.CAPTION"));
    CreoCartelle(app.percorso(QStringLiteral("SOFTWARE/FILES19/")));
    connect(m_scelta, &SceltaCartella::discoScelto, this, &RipriDiscoSW::DiscoDestinazione_Change);
    connect(m_scelta, &SceltaCartella::cambioCartella, this, [this] { ElencoSoftware(); });
    m_scelta->Inizio(app.PercorsoProgramma);
    ElencoSoftware();
    m_scelto.clear();
}

QLineEdit *RipriDiscoSW::NomeDestinazione() const { return m_scelta->Nome(); }

void RipriDiscoSW::DiscoDestinazione_Change(int indice)
{
    m_segnalazione->clear();
    m_azione->setEnabled(true);
    QPointer<RipriDiscoSW> io(this);
    for (;;) {
        const ErroreDisco errore = m_scelta->ImpostoDisco(indice);
        if (errore == ErroreDisco::Nessuno)
            return;
        const bool ancora = ChiedoRiprovaDisco(app(), errore);
        if (!io)
            return;
        if (!ancora) {
            // The drive list back on the drive whose folders are listed.
            m_azione->setEnabled(false);
            m_scelta->RimettoDisco();
            return;
        }
    }
}

// The software of the disk (a disk whose writing was cut short is put back
// together first). Nothing of a disk that is a link where its database or
// its software folder should be is read, moved or listed; a software file
// that is a link is not listed, and named, as is every entry that looks like
// a software file or the database but is not used. What the last folder had
// to say goes with it.
void RipriDiscoSW::ElencoSoftware()
{
    m_sorgente = m_scelta->Nome()->text().trimmed();
    m_segnalazione->clear();
    Applicazione &a = app();
    ContenutoDiscoSW disco;
    if (m_sorgente.isEmpty()) {
        // No folder: nothing to list.
    } else if (DiscoSWCollegato(m_sorgente)) {
        m_segnalazione->setText(a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("DISCO_COLLEGAMENTO")));
    } else {
        RiparoDiscoSW(m_sorgente);
        disco = LeggoDiscoSW(m_sorgente);
    }
    m_riquadri->Elenco(disco.software);
    QStringList testi;
    if (!disco.collegati.isEmpty())
        testi << TestoConNomi(a, nome(), QStringLiteral("FILE_COLLEGATO"), QStringLiteral("FILE_COLLEGATI"),
                              disco.collegati);
    if (!disco.nonUsati.isEmpty())
        testi << TestoConNomi(a, QStringLiteral("SEGNALAZIONI"), QStringLiteral("VOCE_NON_USATA"),
                              QStringLiteral("VOCI_NON_USATE"), disco.nonUsati);
    if (!testi.isEmpty())
        m_segnalazione->setText(testi.join(u'\n'));
}

void RipriDiscoSW::LSoftware_NodeClick(QTreeWidgetItem *nodo)
{
    // The disk's own database, read where it lies and left as it is; never through a link.
    const bool leggibile = nodo && !m_sorgente.isEmpty() && !DiscoSWCollegato(m_sorgente);
    const QStringList db = leggibile ? VociDisco(m_sorgente, QLatin1String(kDbDiscoSW)) : QStringList();
    m_scelto = m_riquadri->NodoCliccato(nodo, leggibile ? m_sorgente : QString(),
                                        db.value(0, QLatin1String(kDbDiscoSW)), ModoApertura::SolaLettura);
}

void RipriDiscoSW::Azione_Click()
{
    Applicazione &a = app();
    auto testo = [&](const char *chiave) { return a.LeggoTestoLingua(nome(), QLatin1String(chiave)); };
    const QString collegamento = a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("DISCO_COLLEGAMENTO"));
    // A disk refused as a link stays refused: there is nothing on it to choose.
    if (!m_sorgente.isEmpty() && DiscoSWCollegato(m_sorgente)) {
        Avviso(collegamento);
        return;
    }
    if (m_scelto.isEmpty()) {
        m_segnalazione->setText(testo("SEGNALAZIONE1.5"));
        return;
    }
    QStringList nomi;
    for (int i = 0; i < LSoftware()->topLevelItemCount(); ++i)
        nomi << NomeSoftware(LSoftware()->topLevelItem(i));
    if (nomi.isEmpty())
        return;
    const QString temp = a.percorso(QStringLiteral("TEMP"));
    if (m_sorgente.isEmpty()) {
        QApplication::beep();
        m_scelta->Cartella()->setFocus();
        CancelloTemp(temp);
        return;
    }
    // The archive's own folders are no update disk: merging them into the
    // archive would only empty its versions and notes.
    if (NelProgramma(a.PercorsoProgramma, m_sorgente)) {
        Avviso(testo("SORGENTE_NEL_PROGRAMMA"));
        return;
    }

    Occupato(true);
    m_segnalazione->setText(testo("SEGNALAZIONE1.2"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The screen may be closed while a question is open (the program told
    // to end): nothing of it is touched afterwards.
    QPointer<RipriDiscoSW> io(this);
    EsitoRipristino esito;
    RiparoDiscoSW(m_sorgente);
    Cammino::Esito nonCopiato; // why the copy failed, when a step was refused
    const bool copiato = CopioDiscoInTemp(m_sorgente, temp, &nonCopiato);
    if (copiato) {
        const QString titolo = a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1"));
        // A box closed with no answer (the screen or the program closing).
        bool chiusa = false;
        auto sostituisco = [&](const QString &n, const QString &versione) -> std::optional<bool> {
            // The normal pointer while the question is open.
            QApplication::restoreOverrideCursor();
            const int r = MostroMessaggio(a, TestoConSoftware(testo("SEGNALAZIONE1.1"), n, versione), 36, titolo, 0);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (!io || (r != MsgBox1::Si && r != MsgBox1::No))
                return std::nullopt;
            return r == MsgBox1::Si;
        };
        auto rifiutato = [&](const QString &n, SoftwareRifiutato perche) {
            // A read-only file of the archive is named as the technician finds it.
            const QString file = FileSoftware(CartellaSoftwareArchivio(a.PercorsoProgramma), n);
            const QString avviso =
                perche == SoftwareRifiutato::SolaLettura
                    ? TestoConNome(testo("FILE_SOLA_LETTURA"),
                                   u'"' + QDir(a.PercorsoProgramma).relativeFilePath(file) + u'"')
                    : TestoConNome(testo("SEGNALAZIONE1.6"), NomeInMessaggio(n));
            QApplication::restoreOverrideCursor();
            chiusa = MostroMessaggio(a, avviso, 48, titolo, 0) != MsgBox1::OK || chiusa;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        };
        esito = RipristinoDisco(a.PercorsoProgramma, temp, nomi, sostituisco, rifiutato, [&] { return io && !chiusa; });
    }
    if (!io) {
        QApplication::restoreOverrideCursor();
        CancelloTemp(temp);
        return;
    }
    Occupato(false);
    QApplication::beep();
    QString fine;
    // A copy refused for another reason than room (no descriptor left, a
    // folder that cannot be read or written...) says so first.
    if (!copiato && !nonCopiato.ok() && !nonCopiato.spazio())
        fine = a.DalProgramma(nonCopiato.testo()) + u'\n' + testo("SEGNALAZIONE1.4");
    else if (!copiato && DiscoSWLeggibile(m_sorgente))
        fine = a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TEMP_NON_SCRITTA"));
    else if (!esito.aperti)
        fine = testo("SEGNALAZIONE1.4");
    else if (esito.nonRipristinati.isEmpty())
        fine = testo("SEGNALAZIONE1.3");
    else {
        // What was not restored comes first, what was after it.
        const auto elenco = [&](const char *uno, const char *molti, const QStringList &nomi) {
            return TestoConNomi(a, nome(), QLatin1String(uno), QLatin1String(molti), nomi);
        };
        fine = elenco("NON_RIPRISTINATO", "NON_RIPRISTINATI", esito.nonRipristinati);
        for (const QString &perche : std::as_const(esito.motivi))
            fine += u'\n' + a.DalProgramma(perche);
        if (!esito.ripristinati.isEmpty())
            fine += u'\n' + elenco("RIPRISTINATO", "RIPRISTINATI", esito.ripristinati);
    }
    m_segnalazione->setText(fine);
    CancelloTemp(temp);
}
