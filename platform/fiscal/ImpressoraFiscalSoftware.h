#pragma once

#include "platform/core/Decimal.h"
#include "platform/fiscal/ComponenteECF.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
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
// Its coupon: opening one while another is open answers 1 and reports "Cupom fiscal aberto" in
// its status, leaving the open one as it is; a command out of the coupon's order answers -1 with
// "Comando não executado"; items take only the tax codes programmed (else -3); a closed coupon
// enters its fiscal memory. The journal keeps every argument as text, CR and LF written as \r
// and \n.
//
// Its own menu: the X reading and the fiscal memory readings print on its tape ("bobina.txt"
// in its folder); the Z reduction closes the day and enters the fiscal memory; the coupon
// cancellation cancels the coupon open or else the last one closed, once, and otherwise reports
// "Cancelamento não permitido"; daylight saving toggles; the type-60 master record of the day is
// written to "RETORNO.TXT" in its folder. A reading or report is refused (-1) while a coupon or a
// linked receipt is open.
//
// A test scripts it: the next answers of a call (the call then does nothing else) and the status
// bytes.
//
// To the printer component it answers as the model "ecfBematech" (or a search) on the port "COM1"
// (or a search). Its state: a sale or payment while a coupon is open, a report while a linked
// receipt is, blocked on the day of a Z reduction, a Z required while the open day is an earlier
// one, else free. Its repair cancels the open coupon, closes the linked receipt and, when allowed,
// makes the pending Z reduction, each by its own command; a blocked day it cannot mend. It writes
// no CAT-52 files (their format is the maker's).
class ImpressoraFiscalSoftware : public DispositivoECF, public DispositivoComponenteECF {
public:
    explicit ImpressoraFiscalSoftware(QString pasta);

    int AbrePortaSerial() override;
    int DataHoraImpressora(QString& data, QString& hora) override;
    int RetornoImpressora(int& ack, int& st1, int& st2) override;
    int AberturaDoDia(const QString& valor, const QString& formaPagamento) override;
    int Sangria(const QString& valor) override;
    int Suprimento(const QString& valor, const QString& formaPagamento) override;
    int FechamentoDoDia() override;
    int AbreCupom(const QByteArray& cpfCnpj) override;
    int VendeItem(const QByteArray& codigo, const QByteArray& descricao, const QByteArray& aliquota,
                  const QByteArray& tipoQuantidade, const QByteArray& quantidade, int casasDecimais,
                  const QByteArray& valor, const QByteArray& tipoDesconto,
                  const QByteArray& desconto) override;
    int IniciaFechamentoCupom(const QByteArray& acrescimoDesconto, const QByteArray& tipo,
                              const QByteArray& valor) override;
    int EfetuaFormaPagamento(const QByteArray& forma, const QByteArray& valor) override;
    int TerminaFechamentoCupom(const QByteArray& mensagem) override;
    int NumeroCupom(QByteArray& numero) override;
    int AbreComprovanteNaoFiscalVinculado(const QByteArray& forma, const QByteArray& valor,
                                          const QByteArray& cupom) override;
    int UsaComprovanteNaoFiscalVinculado(const QByteArray& texto) override;
    int FechaComprovanteNaoFiscalVinculado() override;
    // The programmed rates, comma-separated, left in the 79 positions.
    int RetornoAliquotas(QByteArray& aliquotas) override;
    int LeituraX() override;
    int AcionaGaveta() override;
    int ProgramaHorarioVerao() override;
    int LeituraMemoriaFiscalData(const QByteArray& de, const QByteArray& ate) override;
    int LeituraMemoriaFiscalReducao(const QByteArray& de, const QByteArray& ate) override;
    int RelatorioTipo60Mestre() override;
    int CancelaCupom() override;
    int RelatorioGerencial(const QByteArray& texto) override;
    QString ArquivoRetorno() const override;

    void AtivaComponente(int modelo, const QString& porta) override;
    void DesativaComponente() override {}
    EstadoECF EstadoComponente() override;
    void CorrigeEstadoErro(bool reducaoZ) override;
    void GeraCAT52(const QDate& de, const QDate& ate, const QString& pasta) override;
    void MudaHorarioVerao() override;

    enum class Chamada {
        AbrePortaSerial,
        DataHoraImpressora,
        RetornoImpressora,
        AberturaDoDia,
        Sangria,
        Suprimento,
        FechamentoDoDia,
        AbreCupom,
        VendeItem,
        IniciaFechamentoCupom,
        EfetuaFormaPagamento,
        TerminaFechamentoCupom,
        NumeroCupom,
        AbreComprovanteNaoFiscalVinculado,
        UsaComprovanteNaoFiscalVinculado,
        FechaComprovanteNaoFiscalVinculado,
        RetornoAliquotas,
        LeituraX,
        AcionaGaveta,
        ProgramaHorarioVerao,
        LeituraMemoriaFiscalData,
        LeituraMemoriaFiscalReducao,
        RelatorioTipo60Mestre,
        CancelaCupom,
        RelatorioGerencial
    };
    // The next `vezes` calls of `chamada` answer `codigo` and change nothing.
    void respondaProximas(Chamada chamada, int codigo, int vezes = 1);
    // The status query answers these bytes from now on, until `limpaStatus`.
    void definaStatus(int ack, int st1, int st2);
    void limpaStatus();
    void programaFormasPagamento(const QStringList& formas);
    void programaAliquotas(const QStringList& aliquotas);

    // Where the coupon stands: none open, open (items), subtotal started, payments registered.
    enum class FaseCupom { Fechado, Itens, Subtotal, Pagamento };

    // A Z reduction in the fiscal memory.
    struct Reducao {
        int numero = 0; // the reduction counter (CRZ)
        QDate data;
        int cooInicial = 0, cooFinal = 0; // the coupons of its day
        Decimal vendaBruta;
        Decimal cancelamentos;
    };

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
        QStringList aliquotas{QStringLiteral("FF"), QStringLiteral("II"), QStringLiteral("NN")};
        int contadorCupom = 0;     // the last coupon opened (six digits on paper)
        QList<int> cuponsFechados; // the fiscal memory: the coupons closed, in order
        FaseCupom fase = FaseCupom::Fechado;
        Decimal totalCupom, pagoCupom; // of the open coupon
        bool vinculadoAberto = false;  // a linked receipt is open
        int st1 = 0, st2 = 0;          // the status bytes the last coupon command left
        bool horarioVerao = false;
        int cooInicialDia = 1;    // the first coupon number of the open day
        Decimal vendaBruta;       // the coupons closed in the open day
        Decimal cancelamentos;    // of them, cancelled
        Decimal grandeTotal;      // every coupon closed since the printer was made
        Decimal totalUltimoCupom; // the last coupon closed
        QList<int> cuponsCancelados;
        QList<Reducao> reducoesFeitas; // the fiscal memory's reductions, oldest first
    };
    Estado estado() const;
    // The lines of the call log, oldest first.
    QStringList chamadas() const;
    // The lines printed on its tape, oldest first.
    QStringList bobina() const;
    QString pasta() const { return pasta_; }

private:
    static QString Rotulo(const char* funcao, const QStringList& argumentos);
    static QStringList Textos(std::initializer_list<QByteArray> argumentos);
    void imprime(const QStringList& linhas) const;
    // A reading or report of its menu: scripted answer, closed port, open coupon, then `faz`.
    int relatorio(const QString& rotulo, Chamada chamada, const std::function<int(Estado&)>& faz);
    std::optional<int> roteiro(Chamada chamada);
    int registra(const QString& chamada, int codigo);
    int comando(const QString& chamada, const QStringList& argumentos);
    int movimento(const QString& chamada, const QString& valor, bool aceitaZero, const QString* forma,
                  Decimal Estado::*destino, bool abreDia);
    void grava(const Estado& e) const;
    int cupom(const QString& rotulo, Chamada chamada, const std::function<int(Estado&)>& faz);

    QString pasta_;
    bool portaAberta_ = false;
    bool naoExecutado_ = false; // the last command was refused by the printer itself
    std::optional<std::array<int, 3>> status_;
    QHash<int, QList<int>> roteiros_;
};

} // namespace tulvar::fiscal
