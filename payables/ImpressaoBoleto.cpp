/*
 * Rebuilds printable titles from receivables and the boleto they refer to, then hands them to the
 * print dialog. Preparing looks up the boleto, its account and the station's folder, configures a
 * copy of the component, adds a title per row and replaces the caller's component at the end. One
 * menu entry point supplies the main window's connection, station and shared component to that
 * path; the other prints what a component already holds, without preparing.
 */
#include "payables/ImpressaoBoleto.h"

#include "platform/boleto/Bancos.h"
#include "platform/boleto/Impressao.h"
#include "platform/boleto/PastasEstacao.h"
#include "platform/boleto/Titulos.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "shell/ParametrosEstacao.h"
#include "shell/uFrmMenu.h"

namespace tulvar::payables {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

void PreparaBoletosReceber(db::Connection& c, const db::Result& receber, const TEstacaoBoleto& e,
                           boleto::Componente& componente) {
    if (receber.rows() == 0)
        throw Failure(S("Não há boletos para imprimir."));
    if (receber.isNull(0, S("boleto_referencia")))
        throw Failure(S("As parcelas não pertencem a um boleto."));
    const auto parametros =
        c.exec(S("SELECT *FROM PARAMETROS_BOLETO WHERE ESTACAO = :wE"), {{S("wE"), e.estacao}});
    // The first row decides for the whole set: a later row with another boleto_referencia is still
    // filled with this boleto's account and settings.
    const auto bol = c.exec(S("SELECT * FROM BOLETOS WHERE LANCAMENTO = :wL"),
                            {{S("wL"), receber.integer(0, S("boleto_referencia")).value_or(0)}});
    if (bol.rows() == 0)
        throw Failure(S("O boleto das parcelas não foi encontrado."));
    const auto conta = c.exec(S("SELECT * FROM CONTAS WHERE CODIGO = :wCOD"),
                              {{S("wCOD"), bol.integer(0, S("codigo_conta")).value_or(0)}});
    const QString banco = conta.rows() ? conta.text(0, S("nome_banco")) : QString();
    const QString layout = bol.text(0, S("layout"));
    // Work goes into a copy, so an exception from a step below cannot leave the caller with a
    // half-configured component.
    boleto::Componente novo = componente;
    if (!novo.EscolheBancoLayout(banco, layout))
        throw Failure(S("Banco ou layout de boleto não reconhecido: ") +
                      (banco.trimmed().isEmpty() ? layout : banco) + u' ' + layout);
    boleto::BancoSuportado(novo.TipoCobranca, banco);
    boleto::ConfiguraCedente(novo, boleto::MembroCedente::ImprimirBoleto, boleto::CedenteDaLinha(bol));
    novo.DirLogo = boleto::PreparaPastasBoleto(
        c, e.estacao, parametros.rows() ? parametros.text(0, S("path_bancos")) : QString(), e.pastaPrograma);
    // The copy brings along the titles the component already held, which would otherwise be
    // printed again.
    novo.ListadeBoletos.clear();
    const boleto::DadosBoleto dados = boleto::DadosDaLinha(bol);
    const int parcelaFim = int(bol.integerOr(0, S("parcela_fim"), 0));
    // Taken once, so that the titles of one print are filled with the same moment.
    const QDateTime agora = Clock::now();
    for (int i = 0; i < receber.rows(); ++i) {
        boleto::ValoresTitulo v;
        v.vencimento = receber.date(i, S("vencimento")).value_or(QDate());
        v.emissao = receber.date(i, S("emissao")).value_or(QDate());
        v.valor = receber.decimal(i, S("valor")).value_or(Decimal());
        v.parcela = int(receber.integerOr(i, S("numero_parcela"), 0));
        // Document " 1234 " with installment 2 becomes "1234-2". The total set next comes from the
        // boleto's parcela_fim, not from the number of rows, so reprinting part of the
        // installments keeps it.
        v.numeroDocumento = receber.text(i, S("documento")).trimmed() + u'-' + QString::number(v.parcela);
        v.totalParcelas = parcelaFim;
        v.nossoNumero = receber.integerOr(i, S("nosso_numero"), 0);
        boleto::PreencheTitulo(novo, dados, v, agora);
    }
    componente = std::move(novo);
}

bool ImprimirBoleto(db::Connection& c, const db::Result& receber, const TEstacaoBoleto& e,
                    boleto::Componente& componente, QWidget* parent) {
    PreparaBoletosReceber(c, receber, e, componente);
    return boleto::ImprimeBoletos(componente, parent);
}

void ImprimirBoletosComponente(boleto::Componente& componente) {
    boleto::ImprimeBoletos(componente, FrmMenu);
}

void ImprimirBoletosReceberMenu(const db::Result& receber) {
    // Connection, station and folder are reached through FrmMenu, so it is checked before use.
    if (!FrmMenu)
        throw Failure(S("A janela principal não está aberta."));
    ImprimirBoleto(FrmMenu->Conexao(), receber,
                   {NumeroEstacao(FrmMenu->nParametrosEstacao), FrmMenu->PastaExecutavel()},
                   boleto::ComponentePrincipal(), FrmMenu);
}

} // namespace tulvar::payables
