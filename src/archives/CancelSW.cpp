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

    // The file goes first: a record without its file is never listed, a file
    // without its record still is and can be deleted again.
    QString guasto;
    const QString file = FileSoftware(CartellaSoftwareArchivio(a.PercorsoProgramma), m_scelto);
    // A plain file goes, read-only or not (reached by the walk: a folder on
    // its way that is a link stops it, and it stays).
    struct stat st {};
    Cammino::Esito e;
    if (Cammino::Stato(file, &st, &e) ? S_ISREG(st.st_mode) && !Cammino::Tolgo(file, true).ok()
                                      : e.rifiuto != Cammino::Rifiuto::Manca)
        guasto = QStringLiteral("SEGNALAZIONE1.1");
    if (guasto.isEmpty()) {
        Archivio db;
        if (AproArchivioSoftware(a.percorso(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"), db)) {
            Tabella t = db.tabella(SchemaSoftware());
            t.Indice(QLatin1String(CampiSoftware::PerNome));
            if (t.Cerca(Ricerca::Uguale, {m_scelto}) && !t.Elimina())
                guasto = QStringLiteral("SEGNALAZIONE1.2");
        } else {
            guasto = QStringLiteral("SEGNALAZIONE1.2");
        }
        db.chiudi();
        m_riquadri->Svuoto();
        m_scelto.clear();
    }
    if (!guasto.isEmpty())
        MostroMessaggio(a, a.LeggoTestoLingua(nome(), guasto), 48, titolo, 0);
    ElencoSoftware();
}
