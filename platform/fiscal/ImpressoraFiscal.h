#pragma once

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QStatusBar;

namespace tulvar::fiscal {

// The fiscal printer (ECF) of a station started in fiscal-printer mode, as the program talks to
// it: one call of the printer's library, its integer return code kept in `iRetorno`, then
// `Analisa_iRetorno_Ok`, and the caller goes on only when it answers true. The library's calls
// reach the device installed here; the program installs its software printer
// (ImpressoraFiscalSoftware.h) and a test its own.
//
// Return codes: 1 success; 0 and the negative codes of `MensagemRetorno` are failures, any other
// value is a failure without a message.

// The library's calls on one device. Text arguments travel as single-byte text.
class DispositivoECF {
public:
    virtual ~DispositivoECF();
    virtual int AbrePortaSerial() = 0;
    // Fills `data` with DDMMYY and `hora` with HHMMSS (the printer's clock).
    virtual int DataHoraImpressora(QString& data, QString& hora) = 0;
    // The acknowledge byte (6: acknowledged) and the two status bytes.
    virtual int RetornoImpressora(int& ack, int& st1, int& st2) = 0;
    // The fiscal day's opening with the drawer's float, its payment form.
    virtual int AberturaDoDia(const QString& valor, const QString& formaPagamento) = 0;
    virtual int Sangria(const QString& valor) = 0;
    virtual int Suprimento(const QString& valor, const QString& formaPagamento) = 0;
    // The day's closing (Z reduction).
    virtual int FechamentoDoDia() = 0;

    // The fiscal coupon and the non-fiscal receipt linked to it. Texts arrive in CP1252.
    virtual int AbreCupom(const QByteArray& cpfCnpj) = 0;
    virtual int VendeItem(const QByteArray& codigo, const QByteArray& descricao, const QByteArray& aliquota,
                          const QByteArray& tipoQuantidade, const QByteArray& quantidade, int casasDecimais,
                          const QByteArray& valor, const QByteArray& tipoDesconto,
                          const QByteArray& desconto) = 0;
    // The subtotal: "A" increase or "D" discount, "$" (an amount) and the amount.
    virtual int IniciaFechamentoCupom(const QByteArray& acrescimoDesconto, const QByteArray& tipo,
                                      const QByteArray& valor) = 0;
    virtual int EfetuaFormaPagamento(const QByteArray& forma, const QByteArray& valor) = 0;
    virtual int TerminaFechamentoCupom(const QByteArray& mensagem) = 0;
    // Fills `numero` with the six digits of the last coupon.
    virtual int NumeroCupom(QByteArray& numero) = 0;
    virtual int AbreComprovanteNaoFiscalVinculado(const QByteArray& forma, const QByteArray& valor,
                                                  const QByteArray& cupom) = 0;
    virtual int UsaComprovanteNaoFiscalVinculado(const QByteArray& texto) = 0;
    virtual int FechaComprovanteNaoFiscalVinculado() = 0;
    // Fills `aliquotas` (79 blanks on the way in) with the rates programmed in the printer, in
    // the printer's own format.
    virtual int RetornoAliquotas(QByteArray& aliquotas) = 0;

    // The readings and commands of the printer's own menu.
    virtual int LeituraX() = 0;
    virtual int AcionaGaveta() = 0;
    // Switches the printer's daylight-saving time on or off.
    virtual int ProgramaHorarioVerao() = 0;
    // The fiscal memory between two dates ("dd/mm/yyyy") or two reduction numbers (digits).
    virtual int LeituraMemoriaFiscalData(const QByteArray& de, const QByteArray& ate) = 0;
    virtual int LeituraMemoriaFiscalReducao(const QByteArray& de, const QByteArray& ate) = 0;
    // The type-60 master record of the day, written to the file of `ArquivoRetorno`.
    virtual int RelatorioTipo60Mestre() = 0;
    // Cancels the coupon that is open, or else the last one closed.
    virtual int CancelaCupom() = 0;
    // One line of the management report (the text carries its line feed).
    virtual int RelatorioGerencial(const QByteArray& texto) = 0;
    // The file the printer's reports are left in; empty when the device keeps none.
    virtual QString ArquivoRetorno() const;
};

// The device the calls reach; none installed: every call answers -6 (no printer) and the status
// query does not acknowledge. Installing nullptr removes it.
void InstalaImpressoraFiscal(std::unique_ptr<DispositivoECF> dispositivo);
DispositivoECF* ImpressoraFiscal();

// The return code of the last library call; every caller writes it right after the call.
extern int iRetorno;

// The library's calls; each answers its return code (the caller stores it in `iRetorno`).
int Bematech_FI_AbrePortaSerial();
int Bematech_FI_DataHoraImpressora(QString& data, QString& hora);
int Bematech_FI_RetornoImpressora(int& ack, int& st1, int& st2);
int Bematech_FI_AberturaDoDia(const QString& valor, const QString& formaPagamento);
int Bematech_FI_Sangria(const QString& valor);
int Bematech_FI_Suprimento(const QString& valor, const QString& formaPagamento);
int Bematech_FI_FechamentoDoDia();
int Bematech_FI_AbreCupom(const QString& cpfCnpj);
int Bematech_FI_VendeItem(const QString& codigo, const QString& descricao, const QString& aliquota,
                          const QString& tipoQuantidade, const QString& quantidade, int casasDecimais,
                          const QString& valor, const QString& tipoDesconto, const QString& desconto);
int Bematech_FI_IniciaFechamentoCupom(const QString& acrescimoDesconto, const QString& tipo,
                                      const QString& valor);
int Bematech_FI_EfetuaFormaPagamento(const QString& forma, const QString& valor);
int Bematech_FI_TerminaFechamentoCupom(const QString& mensagem);
// `numero` receives the coupon's number (six characters).
int Bematech_FI_NumeroCupom(QString& numero);
int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const QString& forma, const QString& valor,
                                                  const QString& cupom);
int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const QString& texto);
int Bematech_FI_FechaComprovanteNaoFiscalVinculado();
int Bematech_FI_RetornoAliquotas(QString& aliquotas);
int Bematech_FI_LeituraX();
int Bematech_FI_AcionaGaveta();
int Bematech_FI_ProgramaHorarioVerao();
int Bematech_FI_LeituraMemoriaFiscalData(const QString& de, const QString& ate);
int Bematech_FI_LeituraMemoriaFiscalReducao(const QString& de, const QString& ate);
int Bematech_FI_RelatorioTipo60Mestre();
int Bematech_FI_CancelaCupom();
int Bematech_FI_RelatorioGerencial(const QString& texto);
// Where the installed printer leaves its reports (the type-60 record); empty without one.
QString ArquivoRetornoImpressora();

// The printer's code page, Windows 1252: a character it lacks travels as "?".
QByteArray ParaCP1252(const QString& texto);
QString DeCP1252(const QByteArray& texto);

// An amount as the printer takes it: two decimals (halves to even), decimal comma, no thousands
// separator ("1234,50").
QString ValorImpressoraFiscal(const Decimal& valor);

// The message of a return code for the printer status bar; empty for 1 and for codes without one.
QString MensagemRetorno(int codigo);
// The messages of the set flags of ST1 and ST2, highest bit first, ST1 before ST2.
QStringList MensagensStatus(int st1, int st2);

// Empties `lista` and, when the printer acknowledges the status query, fills it with the messages
// of its set flags. Neither the query's own return code nor `iRetorno` is looked at.
void Analisa_Retorno_Impressora(QStringList& lista);
// "  message  -  message" for the list, "  Ok" for an empty one.
QString Tratar_Retorno_Impressora(const QStringList& lista);
// Whether the printer reports the condition (a flag's message; case and outer blanks not minded).
// False when the printer does not acknowledge. Changes neither `iRetorno` nor the status bar.
bool ChecaStatus(const QString& condicao);
// True exactly when `iRetorno` is 1. Writes the code's message into panel 1 of the printer status
// bar (emptied first) and "Status Impressora:" with the status text, read from the printer again,
// into panel 0. Shows no dialog.
bool Analisa_iRetorno_Ok();

// The main window's printer status bar: its first two labels are panels 0 and 1. Without one the
// texts go nowhere.
void DefineStatusImpressora(QStatusBar* barra);
// The panel's text as shown (empty without a status bar).
QString TextoPainelStatusImpressora(int painel);

} // namespace tulvar::fiscal
