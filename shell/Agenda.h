#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// The rules of the appointment book: the day's slots per salesperson, and the reminders of the
// main window's "Agenda do Dia" box.

// The note and the name that mark a rescheduled and a blocked slot.
inline const QString kRemarcado = QStringLiteral("REMARCADO");
inline const QString kHorarioBloqueado = QStringLiteral("HORÁRIO BLOQUEADO");

// The slot lengths the settings window offers. A station without settings (or with any other
// value) gets hourly slots: 24 slots that all fell at 07:00 would be no agenda.
int IntervaloAgenda(int minutos_intervalo);
// 5 gives 288 slots, 15 gives 96, 30 gives 48, 60 gives 24.
int QuantidadeHorarios(int minutos_intervalo);
// The day's slot times from 07:00, in the order they are generated (those after midnight last).
QList<QTime> HorariosAgenda(int minutos_intervalo);

// The station's slot length and whether the agenda opens at the start of the day; no row: nothing.
struct TParametrosAgenda {
    int minutos_intervalo = 0;
    bool iniciar_automaticamente = false;
};
std::optional<TParametrosAgenda> LeParametrosAgenda(tulvar::db::Connection& conexao, int estacao);
// Stores the station's settings (the row is made when it has none).
void GravaParametrosAgenda(tulvar::db::Connection& conexao, int estacao, const TParametrosAgenda& p);

// Generates the day of a salesperson the first time it is shown: one slot per time of
// HorariosAgenda. A day that has slots (of any interval) is left as it is. Two stations doing it
// at once give one set of slots. True when slots were made.
bool GeraAgendaDia(tulvar::db::Connection& conexao, const QDate& data, int codigo_vendedor,
                   const QString& nome_vendedor, int minutos_intervalo);

// "Bloquear Horario" toggles the slot's customer name between the blocked mark and empty.
QString AlternaBloqueio(const QString& nome_cliente);

// One line of the "Agenda do Dia" box: the slot's time and its note.
struct TCompromisso {
    QTime hora;
    QString obs;
    QString texto() const; // "HH:mm:ss - obs"
};
// The day's remaining appointments of every salesperson: slots of that day at or after that
// time (to the second) that hold a note, in the database's order.
QList<TCompromisso> CompromissosDoDia(tulvar::db::Connection& conexao, const QDateTime& agora);
