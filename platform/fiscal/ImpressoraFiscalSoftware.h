#pragma once

#include "platform/core/Decimal.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tulvar::fiscal {

// A fiscal printer in software, the station's printer in fiscal-printer mode. Its state lives in
// a folder ("estado.ini": the fiscal day, the amounts registered, the payment forms programmed)
// and every call is appended, with its arguments and answer, to "chamadas.log" there.
//
// As a printer it: answers 0 to every command until its port is opened; takes amounts only in
// the "0,00" form (else -2) and above zero (the day's opening also takes zero); takes only the
// payment forms programmed ("Dinheiro" at first; else -24); refuses every movement and a second
// Z reduction on the date of a Z reduction (-1, with "Comando não executado" in its status). Its
// clock is the computer's (Clock::realNow).
//
// A test scripts it: the next answers of a call (the call then does nothing else) and the status
// bytes.
class ImpressoraFiscalSoftware : public DispositivoECF {
public:
    explicit ImpressoraFiscalSoftware(QString pasta);

    int AbrePortaSerial() override;
    int DataHoraImpressora(QString& data, QString& hora) override;
    int RetornoImpressora(int& ack, int& st1, int& st2) override;
    int AberturaDoDia(const QString& valor, const QString& formaPagamento) override;
    int Sangria(const QString& valor) override;
    int Suprimento(const QString& valor, const QString& formaPagamento) override;
    int FechamentoDoDia() override;

    enum class Chamada {
        AbrePortaSerial,
        DataHoraImpressora,
        RetornoImpressora,
        AberturaDoDia,
        Sangria,
        Suprimento,
        FechamentoDoDia
    };
    // The next `vezes` calls of `chamada` answer `codigo` and change nothing.
    void respondaProximas(Chamada chamada, int codigo, int vezes = 1);
    // The status query answers these bytes from now on, until `limpaStatus`.
    void definaStatus(int ack, int st1, int st2);
    void limpaStatus();
    void programaFormasPagamento(const QStringList& formas);

    struct Estado {
        bool diaAberto = false;
        QDate dataMovimento; // the open fiscal day
        QDate ultimaReducao; // the date of the last Z reduction
        int reducoes = 0;    // Z reductions made
        int operacoes = 0;   // commands carried out (the document counter)
        Decimal abertura;    // the day's opening float
        Decimal sangrias;    // withdrawals of the day
        Decimal suprimentos; // supplies of the day (the opening not counted)
        QStringList formasPagamento{QStringLiteral("Dinheiro")};
    };
    Estado estado() const;
    // The lines of the call log, oldest first.
    QStringList chamadas() const;
    QString pasta() const { return pasta_; }

private:
    std::optional<int> roteiro(Chamada chamada);
    int registra(const QString& chamada, int codigo);
    int comando(const QString& chamada, const QStringList& argumentos);
    int movimento(const QString& chamada, const QString& valor, bool aceitaZero, const QString* forma,
                  Decimal Estado::*destino, bool abreDia);
    void grava(const Estado& e) const;

    QString pasta_;
    bool portaAberta_ = false;
    bool naoExecutado_ = false; // the last command was refused by the printer itself
    std::optional<std::array<int, 3>> status_;
    QHash<int, QList<int>> roteiros_;
};

} // namespace tulvar::fiscal
