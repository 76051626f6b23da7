#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "core/Schermata.h"
#include "core/VORNTellan.h"
#include "platform/Cammino.h"
#include "platform/IstanzaUnica.h"
#include "platform/Motivi.h"
#include "platform/SegnaliTermine.h"
#include "platform/SerialControl.h"

CartellaDelProgramma &CartellaDelProgramma::operator=(const QString &percorso)
{
    QString::operator=(percorso);
    Cammino::ImpostoRadice(percorso);
    return *this;
}

Applicazione::Applicazione(QObject *parent)
    : QObject(parent), schermate(*this), m_comunic(std::make_unique<SerialControl>())
{
    TimeOutDati.setSingleShot(false);
    TimeOutReq.setSingleShot(false);
    // The request time-out decides what an answer belongs to (a whole
    // time-out of silence): it never runs out before its interval.
    TimeOutReq.setTimerType(Qt::PreciseTimer);
    // The program's state is made first thing (main, and every bench of the
    // tests): from then on a file too large for the limit is an error to
    // report, never the end of the program.
    ImpostoSegnaliProgramma();
    // The reasons of the layers below (the file walk, the locks, the
    // archives) are said in the language of this program's language file.
    Motivi::ImpostoLettore(this, [this](const QString &chiave) {
        return LeggoTestoLingua(QLatin1String(Motivi::kSezione), chiave);
    });
}

Applicazione::~Applicazione()
{
    Motivi::TolgoLettore(this);
    // Screens go before the state they point at.
    delete finestraPrincipale.data();
    for (Schermata *s : schermate.caricate())
        delete s;
}

QString Applicazione::LeggoTestoLingua(const QString &sezione, const QString &chiave,
                                       const QString &estensione) const
{
    return ::LeggoTestoLingua(*this, sezione, chiave, estensione);
}
