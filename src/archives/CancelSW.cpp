#include "archives/CancelSW.h"
#include "archives/ArchiviProgramma.h"
#include "archives/ElencoSoftware.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <sys/stat.h>

CancelSW::CancelSW(Applicazione &app)
    : SchermataSoftware(app, QStringLiteral("CancelSW"),
                        {QStringLiteral("BoxCancel"), QStringLiteral("Cancella"), QStringLiteral("CANCELLA"), {},
                         false})
{
    DidascalieSoftware(QStringLiteral("BOXCANCELLA.CAPTION"));
    CreoCartelle(app.percorso(QStringLiteral("SOFTWARE/FILES19/")));
    ElencoSoftware();
    m_scelto.clear();
}

bool CancelSW::AproArchivio(Archivio &db)
{
    Applicazione &a = app();
    if (AproArchivioSoftware(a.percorso(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"), db))
        return true;
    m_segnalazione->setText(a.LeggoTestoLingua(nome(), QStringLiteral("ARCHIVIO_NON_APERTO")) + u'\n'
                            + a.DalProgramma(db.errore()));
    return false;
}

void CancelSW::ElencoSoftware()
{
    Archivio db;
    const bool aperto = AproArchivio(db);
    db.chiudi();
    if (aperto) {
        SchermataSoftware::ElencoSoftware();
    } else {
        LSoftware()->clear();
        m_riquadri->Svuoto();
        m_scelto.clear();
    }
    m_azione->setEnabled(aperto);
}

void CancelSW::Azione_Click()
{
    Applicazione &a = app();
    const QString titolo = a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1"));
    if (m_scelto.isEmpty()) {
        MostroMessaggio(a, a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_13")), 64,
                        titolo, 0);
        return;
    }
    QApplication::beep();
    if (MostroMessaggio(a, a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_26")), 36,
                        titolo, 0)
        != MsgBox1::Si)
        return;

    // The archive is held while the file goes: one that cannot be opened
    // keeps both, and the status band says why. The file goes first: a
    // record without its file is never listed, a file without its record
    // still is and can be deleted again.
    QString guasto;
    Archivio db;
    if (!AproArchivio(db)) {
        guasto = m_segnalazione->text();
    } else {
        m_segnalazione->clear();
        const QString file = FileSoftware(CartellaSoftwareArchivio(a.PercorsoProgramma), m_scelto);
        // A plain file goes, read-only or not (reached by the walk: a folder on
        // its way that is a link stops it, and it stays).
        struct stat st {};
        Cammino::Esito e;
        if (Cammino::Stato(file, &st, &e) ? S_ISREG(st.st_mode) && !(e = Cammino::Tolgo(file, true)).ok()
                                          : e.rifiuto != Cammino::Rifiuto::Manca)
            guasto = a.LeggoTestoLingua(nome(), QStringLiteral("SEGNALAZIONE1.1")) + u'\n'
                     + a.DalProgramma(e.testo());
        if (guasto.isEmpty()) {
            Tabella t = db.tabella(SchemaSoftware());
            t.Indice(QLatin1String(CampiSoftware::PerNome));
            if (t.Cerca(Ricerca::Uguale, {m_scelto}) && !t.Elimina())
                guasto = a.LeggoTestoLingua(nome(), QStringLiteral("SEGNALAZIONE1.2")) + u'\n' + t.errore();
            m_riquadri->Svuoto();
            m_scelto.clear();
        }
    }
    db.chiudi();
    if (!guasto.isEmpty())
        MostroMessaggio(a, guasto, 48, titolo, 0);
    ElencoSoftware();
}
