#include "livedata/Canali.h"
#include "core/Applicazione.h"

namespace {
struct RigaCanale {
    const char *radice;
    qint32 minimo, massimo;
    qint16 principali, secondarie, margine;
    quint8 numByte;
};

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

void LeggoParametriCanali(Applicazione &app)
{
    for (int k = 0; k < 16; ++k) {
        const RigaCanale &r = righe[k];
        Canale &c = app.Canali[k];
        const QString radice = QString::fromLatin1(r.radice);
        c.Nome = app.LeggoTestoLingua("PAR_CANALI", radice + ".NOME").left(20).leftJustified(20, ' ');
        c.NumByte = r.numByte;
        c.UM = app.LeggoTestoLingua("PAR_CANALI", radice + ".UM");
        c.MinimoPredefinito = r.minimo;
        c.MassimoPredefinito = r.massimo;
        c.Margine = r.margine;
        c.DivisioniPrincipali = r.principali;
        c.DivisioniSecondarie = r.secondarie;
        c.Formato = QStringLiteral("#0");
    }
}
