/*
 * Copies the defaults of the sixteen live-data channels from a constant table into the
 * application's channel table. Names and units come from the language file. A named child object
 * of the application keeps them following later language changes.
 */
#include "livedata/Canali.h"
#include "core/Applicazione.h"

namespace {
struct RigaCanale {
    const char *radice;
    qint32 minimo, massimo;
    qint16 principali, secondarie, margine;
    quint8 numByte;
};

// The fields are, in order: language key root, default minimum and maximum, major and minor
// divisions, margin and payload bytes. The first row takes no payload bytes.
constexpr RigaCanale righe[16] = {
    {"CAMPIONI", 0, 200, 6, 10, 20, 0},
    {"FLAGPA", 0, 7000, 10, 10, 2, 1},
    {"GIRI", 0, 7000, 10, 10, 2, 2},
    {"TPS", 0, 100, 10, 10, 2, 2},
    {"LAMBDA", 0, 5000, 10, 10, 2, 2},
    {"ACTPOS", 0, 100, 10, 10, 2, 1},
    {"RICMAG", 0, 100, 10, 10, 2, 1},
    {"MZONACT", 0, 100, 10, 10, 2, 1},
    {"POMPATA", 0, 100, 10, 10, 2, 1},
    {"TIPTPS", 0, 100, 10, 10, 2, 1},
    {"TIPALIM", 0, 100, 10, 10, 2, 1},
    {"TIPOLAMBDA", 0, 255, 10, 10, 2, 1},
    {"LIBERO2", 0, 100, 10, 10, 2, 1},
    {"LIBERO3", 0, 100, 10, 10, 2, 1},
    {"LIBERO4", 0, 100, 10, 10, 2, 1},
    {"LIBERO5", 0, 100, 10, 10, 2, 1},
};
}

void LeggoNomiCanali(Applicazione &app)
{
    for (int k = 0; k < 16; ++k) {
        const QString radice = QString::fromLatin1(righe[k].radice);
        Canale &c = app.Canali[k];
        // Names are cut or padded to exactly 20 characters, so a 4-letter name gets 16 trailing
        // spaces. EtichettaCanale trims them off again.
        c.Nome = app.LeggoTestoLingua("PAR_CANALI", radice + ".NOME").left(20).leftJustified(20, ' ');
        c.UM = app.LeggoTestoLingua("PAR_CANALI", radice + ".UM");
    }
}

QString EtichettaCanale(const Canale &c)
{
    QString t = c.Nome.trimmed();
    const QString um = c.UM.trimmed();
    if (!um.isEmpty())
        t += QStringLiteral(" [") + um + QLatin1Char(']');
    return t;
}

void LeggoParametriCanali(Applicazione &app)
{
    LeggoNomiCanali(app);
    for (int k = 0; k < 16; ++k) {
        const RigaCanale &r = righe[k];
        Canale &c = app.Canali[k];
        c.NumByte = r.numByte;
        c.MinimoPredefinito = r.minimo;
        c.MassimoPredefinito = r.massimo;
        c.Margine = r.margine;
        c.DivisioniPrincipali = r.principali;
        c.DivisioniSecondarie = r.secondarie;
        c.Formato = QStringLiteral("#0");
    }
    // Once per application: the object that carries the link goes with it.
    const QLatin1String nome("NomiCanaliInLingua");
    // A second call finds the named child and returns early. The language signal is therefore
    // connected only once, and the names are reread once per change.
    if (app.findChild<QObject *>(nome, Qt::FindDirectChildrenOnly))
        return;
    // As a child of the application, the object is destroyed with it, and the connection holding
    // the captured reference ends at the same time.
    auto *legame = new QObject(&app);
    legame->setObjectName(nome);
    QObject::connect(&app, &Applicazione::linguaCambiata, legame, [&app] { LeggoNomiCanali(app); });
}
