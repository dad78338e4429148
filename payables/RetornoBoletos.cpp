/*
 * Prepares the component for an account's bank return and books the paid titles of that return as
 * received. `ComponenteRetorno` sets up bank and beneficiary; `BaixaRetorno` takes titles already
 * read, settles them one by one inside a single booking and collects those it could not settle.
 * `TextoNaoBaixados` turns that collected list into lines for the user. No state is kept between
 * the calls, so the caller has to give the same account to the first two.
 */
#include "payables/RetornoBoletos.h"

#include "platform/boleto/Titulos.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/db/Booking.h"

namespace tulvar::payables {

// The header's `extern` declarations give these constants external linkage; a const at namespace
// scope would otherwise be local to this file.
const char* const kErroConfigurarBancoRetorno =
    "Ocorreu erro no momento de configurar o banco, tente novamente!";
const char* const kContasReceberAtualizadas = "Contas á receber atualizadas com sucesso!";
const char* const kErroAtualizarContasReceber =
    "Ocorreu um erro no momento de atualizar as contas á receber, tente novamente!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// One statement per title: the open receivables of the title settled, each for its own value and
// the first by `lancamento` also for the difference. The two window sums see only the open ones,
// so a grouped boleto partly received before settles what is still open.
const char* const kBaixaTitulo =
    "WITH alvo AS (SELECT r.lancamento, r.valor, row_number() OVER (ORDER BY r.lancamento) AS ordem, "
    "sum(r.valor) OVER () AS soma FROM receber r JOIN boletos b ON b.lancamento = r.boleto_referencia "
    "WHERE r.nosso_numero = :wNN AND r.gerar_boleto = 'S' AND r.recebido = 'N' AND b.codigo_conta = :wConta) "
    "UPDATE receber x SET valor_recebido = CASE WHEN a.ordem = 1 THEN a.valor + (:wVREC - a.soma) ELSE "
    "a.valor "
    "END, juros = CASE WHEN a.ordem = 1 THEN :wVREC - a.soma ELSE 0 END, data_recebimento = :wDREC, "
    "recebido = 'S' FROM alvo a WHERE x.lancamento = a.lancamento RETURNING x.lancamento";

// The conditions of the settling statement without `recebido = 'N'`: asked after that statement
// found nothing, a hit means the title exists and was already received.
const char* const kTituloRecebido = "SELECT 1 FROM receber r JOIN boletos b ON b.lancamento = "
                                    "r.boleto_referencia WHERE r.nosso_numero = :wNN "
                                    "AND r.gerar_boleto = 'S' AND b.codigo_conta = :wConta LIMIT 1";

} // namespace

boleto::Componente ComponenteRetorno(db::Connection& c, qint64 codigoConta, int estacao) {
    const db::Result conta =
        c.exec(S("SELECT * FROM CONTAS WHERE CODIGO = :wCOD"), {{S("wCOD"), codigoConta}});
    if (conta.rows() == 0)
        throw Failure(S("A conta %1 não foi encontrada.").arg(codigoConta));
    const QString nomeBanco = conta.text(0, S("nome_banco"));
    const auto tipo = boleto::TipoCobrancaPorNome(boleto::NomeTipoCobranca(nomeBanco));
    if (!tipo || !boleto::LeRetornoDoTipo(*tipo))
        throw Failure(S("A leitura do arquivo retorno não é suportada para o banco %1. Bancos suportados: "
                        "Banco do Brasil (convênio de 7 dígitos), Bradesco e Itaú.")
                          .arg(nomeBanco.trimmed()));
    const db::Result nota =
        c.exec(S("SELECT * FROM parametros_nota WHERE estacao = :pEst ORDER BY loja LIMIT 1"),
               {{S("pEst"), estacao}});
    // A station without fiscal settings is not refused: the name and address fields are left
    // empty.
    auto emitente = [&](const char* col) { return nota.rows() ? nota.text(0, S(col)) : QString(); };
    boleto::Cedente empresa;
    empresa.Nome = emitente("emitente_razaosocial");
    empresa.Logradouro = emitente("emitente_logradouro");
    empresa.Bairro = emitente("emitente_bairro");
    empresa.CEP = emitente("emitente_cep");
    empresa.Complemento = emitente("emitente_complemento");
    empresa.Telefone = emitente("emitente_telefone");
    boleto::Componente componente;
    componente.TipoCobranca = *tipo;
    boleto::ConfiguraCedente(componente, boleto::MembroCedente::Retorno,
                             boleto::CedenteDaConta(conta, empresa));
    return componente;
}

TBaixaRetorno BaixaRetorno(db::Connection& c, qint64 codigoConta,
                           const std::vector<boleto::TituloRetorno>& titulos,
                           const std::function<void(int)>& progresso) {
    TBaixaRetorno r;
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& tr) {
        // The booking may run again, so counts and list start over; `progresso` then hears the
        // positions from 0 again.
        r = {};
        tr.lock({S("receber")});
        for (std::size_t i = 0; i < titulos.size(); ++i) {
            const boleto::TituloRetorno& t = titulos[i];
            if (progresso)
                progresso(int(i));
            // Entries with no money received are passed over, neither counted nor listed.
            if (t.valorRecebido.sign() <= 0)
                continue;
            if (!t.daConta || !t.nossoNumero) {
                r.naoBaixados.push_back({t, TMotivoNaoBaixado::OutraConta});
                continue;
            }
            const db::Params chave = {{S("wNN"), *t.nossoNumero}, {S("wConta"), codigoConta}};
            // Open receivables of 100.00 and 50.00 paid with 153.00: the sum is 150.00, so the
            // first gets 103.00 received and 3.00 in `juros`, the second 50.00 and 0. Paid with
            // 148.00, the first gets 98.00 and -2.00. Each row returned is one receivable settled.
            const db::Result baixados =
                c.exec(S(kBaixaTitulo), chave + db::Params{{S("wVREC"), t.valorRecebido.toString()},
                                                           {S("wDREC"), t.dataOcorrencia}});
            if (baixados.rows() > 0) {
                ++r.titulos;
                r.receber += baixados.rows();
                continue;
            }
            // A title that comes twice in the list settles the first time; the second time nothing
            // is open and it is listed as `JaRecebido`.
            const bool existe = c.exec(S(kTituloRecebido), chave).rows() > 0;
            r.naoBaixados.push_back(
                {t, existe ? TMotivoNaoBaixado::JaRecebido : TMotivoNaoBaixado::NaoEncontrado});
        }
    });
    return r;
}

QString TextoNaoBaixados(const TBaixaRetorno& b) {
    QStringList linhas;
    for (const TTituloNaoBaixado& n : b.naoBaixados) {
        const QString motivo = n.motivo == TMotivoNaoBaixado::JaRecebido ? S("já recebido")
                               : n.motivo == TMotivoNaoBaixado::OutraConta
                                   ? S("de outra conta")
                                   : S("não encontrado nas contas á receber");
        // The texts go in through one `arg` call, which replaces in a single pass, so a `%5`
        // inside a document number is left as it is.
        linhas << S("Linha %1, nosso número %2, documento %3, valor pago %4: %5")
                      .arg(n.titulo.linha)
                      .arg(n.titulo.nossoNumeroBanco.trimmed(), n.titulo.numeroDocumento,
                           formatDecimal(n.titulo.valorRecebido, 2, Rounding::HalfEven), motivo);
    }
    return linhas.join(u'\n');
}

} // namespace tulvar::payables
