#include "core/Schermata.h"
#include "core/Applicazione.h"

Schermata::Schermata(Applicazione &app, const QString &nome, QWidget *parent)
    : QWidget(parent), m_app(app), m_nome(nome)
{
    setObjectName(nome);
    m_app.schermate.aggiungi(this);
}

Schermata::~Schermata()
{
    m_app.schermate.togli(this);
}

void Schermata::mostra()
{
    m_app.schermate.mostra(this);
}

void Schermata::scarica()
{
    m_app.schermate.scarica(this);
}
