#pragma once

// A fiscal printer whose every answer the test sets: each call is recorded with its arguments
// (the status query is only counted), answers 1 unless the test scripted its next answers, and the
// status query answers the acknowledge byte and the two status bytes the test set. To the printer
// component it answers the same way: a scripted code other than 1 makes the call fail; a repair
// that succeeds leaves the state free.

#include "platform/fiscal/ComponenteECF.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tulvar::test {

class ImpressoraFiscalRoteiro : public fiscal::DispositivoECF, public fiscal::DispositivoComponenteECF {
public:
    // Every call but the status query, in order: "LeituraX()", "LeituraMemoriaFiscalData(01/03/2026,
    // 05/03/2026)"; the texts as the printer received them.
    QStringList chamadas;
    int consultasStatus = 0;
    int ack = 6, st1 = 0, st2 = 0;
    // The printer's clock as DataHoraImpressora gives it.
    QString data = QStringLiteral("050326"), hora = QStringLiteral("101112");
    QString aliquotas;
    // Where the type-60 record goes (empty: none) and what it writes there.
    QString arquivoRetorno;
    QByteArray textoTipo60;

    // The next `vezes` calls of `funcao` (its name without the library prefix) answer `codigo`.
    ImpressoraFiscalRoteiro& responda(const QString& funcao, int codigo, int vezes = 1);
    void status(int a, int s1, int s2) {
        ack = a;
        st1 = s1;
        st2 = s2;
    }

    int AbrePortaSerial() override;
    int DataHoraImpressora(QString& d, QString& h) override;
    int RetornoImpressora(int& a, int& s1, int& s2) override;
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
    int RetornoAliquotas(QByteArray& a) override;
    int LeituraX() override;
    int AcionaGaveta() override;
    int ProgramaHorarioVerao() override;
    int LeituraMemoriaFiscalData(const QByteArray& de, const QByteArray& ate) override;
    int LeituraMemoriaFiscalReducao(const QByteArray& de, const QByteArray& ate) override;
    int RelatorioTipo60Mestre() override;
    int CancelaCupom() override;
    int RelatorioGerencial(const QByteArray& texto) override;
    QString ArquivoRetorno() const override { return arquivoRetorno; }

    // The state the component reads (recorded as a call only when it changes nothing).
    fiscal::EstadoECF estadoComponente = fiscal::EstadoECF::Livre;
    void AtivaComponente(int modelo, const QString& porta) override;
    void DesativaComponente() override;
    fiscal::EstadoECF EstadoComponente() override { return estadoComponente; }
    void CorrigeEstadoErro(bool reducaoZ) override;
    void GeraCAT52(const QDate& de, const QDate& ate, const QString& pasta) override;
    void MudaHorarioVerao() override;

private:
    int chamada(const char* funcao, const QStringList& argumentos = {});
    QHash<QString, QList<int>> respostas_;
};

} // namespace tulvar::test
