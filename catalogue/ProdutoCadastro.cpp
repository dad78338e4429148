/*
 * Checks, writes and deletes product records without needing a window, and logs changes of stock
 * and cash price. A save takes two calls: ChecaGravacaoProduto returns the reason to stop, if
 * there is one, and keeps the justification in the context; GravaProduto then writes the row, its
 * logs and the kit prices in one transaction. Both compare with the stock held in that context, so
 * it must be filled when the alteration begins. Deletion is split likewise: RecusaExclusaoProduto
 * looks for documents that use the product, and ExcluiProduto removes it without looking again.
 */
#include "catalogue/ProdutoCadastro.h"

#include "catalogue/GravacaoCadastro.h"
#include "catalogue/KitProduto.h"
#include "platform/core/Clock.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"

#include <QRegularExpression>
#include <QStringList>

using namespace tulvar;

namespace {

const QString kVerificar = QStringLiteral("Verificar");

QString TextoDe(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    // Decimal is not a type QVariant knows by itself, so its text comes from its own method rather
    // than from QVariant's general conversion below.
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// A money or quantity value of the row; empty and unreadable count as 0.
Decimal DecimalDe(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    // Unreadable text becomes 0 without an error; for the cost, the save check then refuses it as
    // a zero.
    return Decimal::parse(TextoDe(v)).value_or(Decimal());
}

TFalhaGravacao Falha(TFalhaGravacao::Caixa caixa, const QString& mensagem, const QString& pagina = QString(),
                     const QString& controle = QString()) {
    return TFalhaGravacao{caixa, mensagem, pagina, controle};
}

} // namespace

db::Params ParametrosUsados(const QString& sql, const db::Params& params) {
    db::Params usados;
    for (const auto& p : params) {
        // The lookahead requires the name to end there, so :pCod is not found inside :pCodigo. The
        // match is case-sensitive, and escaping keeps special characters in a name from acting as
        // a pattern.
        const QRegularExpression nome(QStringLiteral(":") + QRegularExpression::escape(p.first) +
                                      QStringLiteral("(?![A-Za-z0-9_])"));
        if (sql.contains(nome))
            usados.append(p);
    }
    return usados;
}

QString NumerosDocumentos(const db::Result& r) {
    QStringList l;
    // A null number is listed as 0, and a document found on two rows appears twice.
    for (int i = 0; i < r.rows(); ++i)
        l << QString::number(r.integerOr(i, QStringLiteral("numero"), 0));
    return l.join(QStringLiteral(", "));
}

TParametrosProdutos TParametrosProdutos::De(const TParametros& p) {
    TParametrosProdutos r;
    r.casas_decimais = int(p.integer(QStringLiteral("casas_decimais")).value_or(2));
    r.desabilita_excluir = p.flag(QStringLiteral("desabilita_excluir")).value_or(false);
    r.pedir_senha_para_alterar = p.flag(QStringLiteral("pedir_senha_para_alterar")).value_or(false);
    // Kept as text, not as a flag: after trimming, only a capital S turns it on.
    r.pedir_gerente_alterar_estoque =
        p.text(QStringLiteral("pedir_gerente_alterar_estoque")).trimmed() == QLatin1String("S");
    r.valida_fiscal = p.flag(QStringLiteral("valida_fiscal")).value_or(false);
    r.informar_justificativa_produto =
        p.flag(QStringLiteral("informar_justificativa_produto")).value_or(false);
    r.altera_ultima_entrada = p.flag(QStringLiteral("altera_ultima_entrada")).value_or(false);
    // The one flag here that is on when the setting is missing.
    r.calcular_ml = p.flag(QStringLiteral("calcular_ml")).value_or(true);
    return r;
}

TParametrosProdutos TParametrosProdutos::Le(db::Connection& conexao, int estacao) {
    TParametros p(QStringLiteral("ParametrosProdutos"));
    p.setSQL(QStringLiteral("SELECT *FROM PARAMETROS_PRODUTOS WHERE ESTACAO =:wE"),
             {{QStringLiteral("wE"), estacao}});
    p.open(conexao);
    return De(p);
}

QString GeraCodigoProduto(db::Connection& conexao) {
    // The smallest free number, read in the key's order and stopped at the first one, rather than
    // the minimum of every free number: the same answer without visiting the whole catalogue. The
    // numbers are taken in order inside a bounded subquery: over the plain anti-join the planner
    // expects a single free number, and gathers the whole catalogue in parallel to find it (tens
    // of milliseconds a code, where the ordered walk takes one).
    const db::Result r = conexao.exec(QStringLiteral(
        "select numero from (select numero from numeros where numero < 99999 order by numero limit 99999) n "
        "where not exists (select 1 from produtos p where p.codigo = n.numero) order by numero limit 1"));
    // The number found is only a proposal. Nothing reserves it, so the save check still has to
    // look for a duplicate code.
    if (r.rows() == 0 || r.isNull(0, 0))
        return QString();
    return r.text(0, 0);
}

QString CarimboUsuario(const QString& textoPainel) {
    // The first eight characters are the label "Usuário:". From "Usuário: ana Caixa: 1 Turno: 2"
    // this keeps " ana Caixa: 1 Turno: 2". A text of eight characters or fewer gives an empty
    // stamp.
    return textoPainel.mid(8, 30);
}

QString FormatoGeral(const Decimal& valor) {
    // Trailing zeros go first, so 12.50 becomes 12.5 and then 12,5.
    QString t = valor.normalized().toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString MotivoAlteracaoEstoque(const Decimal& antigo, const Decimal& novo) {
    return QStringLiteral("Alterado - Tinha ") + FormatoGeral(antigo) + QStringLiteral(" alterou para ") +
           FormatoGeral(novo);
}

std::optional<TFalhaGravacao> ChecaGravacaoProduto(db::Connection& conexao, const TValoresProduto& v,
                                                   const TParametrosProdutos& parametros,
                                                   TContextoGravacao& contexto,
                                                   const TPedeJustificativa& pedeJustificativa) {
    using Caixa = TFalhaGravacao::Caixa;
    // Holds a failure that does not stop the checks. A later one replaces it, and a check that
    // returns at once wins over it: with both name and code empty the user is told about the code,
    // and with an empty name and a zero cost about the cost.
    std::optional<TFalhaGravacao> anotada;
    if (!contexto.alterando) {
        if (TextoDe(v.value(QStringLiteral("nome"))).trimmed().isEmpty())
            anotada = Falha(Caixa::Aviso, QStringLiteral("O Campo Nome é De Preenchimento Obrigatório!"),
                            QString(), QStringLiteral("nome"));
        const QString codigo = TextoDe(v.value(QStringLiteral("codigo"))).trimmed();
        if (codigo.isEmpty())
            anotada = Falha(Caixa::Aviso, QStringLiteral("Código Não Informado !"), QString(),
                            QStringLiteral("codigo"));
        // These three return at once, so a missing unit, NCM or profile is reported even when a
        // missing name or code was already noted.
        if (parametros.valida_fiscal) {
            if (TextoDe(v.value(QStringLiteral("un"))).trimmed().isEmpty())
                return Falha(Caixa::Alerta,
                             QStringLiteral("Unidade de Medida Não informada!, Favor verifique"),
                             QStringLiteral("Geral"));
            if (TextoDe(v.value(QStringLiteral("ncm"))).trimmed().isEmpty())
                return Falha(Caixa::Alerta, QStringLiteral("Código NCM não Informado!, Favor verifique"),
                             QStringLiteral("Fiscal"), QStringLiteral("NCM"));
            if (TextoDe(v.value(QStringLiteral("codigo_perfil_fiscal_sat"))).trimmed().isEmpty())
                return Falha(Caixa::Alerta, QStringLiteral("Perfil Fiscal não Informado!, Favor verifique"),
                             QStringLiteral("Fiscal"), QStringLiteral("codigo_perfil_fiscal_sat"));
        }
        // The query is skipped for an empty code, already noted above, and for the code the
        // context holds. A duplicate is only noted, so the cost check below still comes first.
        if (!codigo.isEmpty() && codigo != contexto.CodProd &&
            !conexao
                 .exec(QStringLiteral("select codigo from produtos where codigo = :nCod"),
                       {{QStringLiteral("nCod"), codigo}})
                 .isEmpty())
            anotada = Falha(Caixa::Aviso, QStringLiteral("Código Já Cadastrado !"), QString(),
                            QStringLiteral("codigo"));
    }
    // Applies to additions and alterations alike; an empty cost counts as zero and is refused too.
    if (DecimalDe(v.value(QStringLiteral("custo"))).isZero())
        return Falha(Caixa::Aviso, QStringLiteral("Custo do produto NÃO pode ser 0 (Zero) !"),
                     QStringLiteral("Geral"), QStringLiteral("custo"));
    // Asked only on an alteration whose stock differs from the one held in the context, and only
    // after the cost has passed, so the user does not type a text for a save that would stop
    // anyway.
    if (parametros.informar_justificativa_produto && contexto.alterando &&
        DecimalDe(v.value(QStringLiteral("estoque"))) != contexto.Estoque_ant) {
        // Without a callback the result is the same as a cancelled question: the save stops with
        // no message.
        const std::optional<QString> texto =
            pedeJustificativa ? pedeJustificativa(contexto.Justificativa) : std::nullopt;
        if (!texto)
            return Falha(Caixa::Alerta, QString());
        // Kept before its length is tested, so the next attempt starts from the short text instead
        // of an empty box. Nine characters are refused and ten pass, blanks included.
        contexto.Justificativa = *texto;
        if (texto->size() < 10)
            return Falha(Caixa::Alerta, QStringLiteral("Justificativa muito curta, impossível continuar!"));
    }
    // Still empty on an alteration, since failures are noted only while adding.
    return anotada;
}

// Returns a reference to the one stored function, so assigning to it replaces the kit step for
// every later save, and assigning an empty function turns the step off. The default uses the
// answer already in the context and asks only when there is none.
TAtualizaPrecoKits& AtualizaPrecoKits() {
    static TAtualizaPrecoKits f = [](db::Connection& conexao, qint64 codigo,
                                     const TContextoGravacao& contexto) {
        AtualizaPrecoKitsDoProduto(conexao, codigo, contexto, [&contexto] {
            return contexto.AtualizarKits ? *contexto.AtualizarKits : Pergunta(PerguntaAtualizaKits());
        });
    };
    return f;
}

TValoresProduto GravaProduto(db::Connection& conexao, TValoresProduto v, bool inserindo,
                             const QVariant& chaveOriginal, const TParametrosProdutos& parametros,
                             const TContextoGravacao& contextoTela, const QString& usuario) {
    // A working copy: the kits answer obtained below serves this save alone and does not reach the
    // caller's context.
    TContextoGravacao contexto = contextoTela;
    // The kits question is asked before the transaction: while it waits for the user, the
    // product's row would stay locked against every other station.
    if (!inserindo && !contexto.AtualizarKits) {
        // A key that is not a whole number skips the early question. The answer then stays empty,
        // as it does when KitsPedemAtualizacao reports nothing to ask.
        bool ok = false;
        const qint64 codigo = chaveOriginal.toString().trimmed().toLongLong(&ok);
        if (ok && KitsPedemAtualizacao(conexao, codigo, v, contexto))
            contexto.AtualizarKits = Pergunta(PerguntaAtualizaKits());
    }
    // Compared on the values handed over, because the date has to join them before the row is
    // written.
    const bool estoqueMudou = DecimalDe(v.value(QStringLiteral("estoque"))) != contexto.Estoque_ant;
    if (parametros.altera_ultima_entrada && estoqueMudou)
        v.insert(QStringLiteral("ultima_entrada"), Clock::today());

    // Stays empty on an insert. On an update it carries the old code, so the row is found even
    // when the code itself is being changed.
    std::optional<QVariant> original;
    if (!inserindo)
        original = chaveOriginal;
    db::Transaction t(conexao, db::Isolation::ReadCommitted);
    const db::Result r =
        GravaRegistro(conexao, QStringLiteral("produtos"), QStringLiteral("codigo"), v, original);
    // An update that matches no row ends here, before any log is written. The exception leaves the
    // function without reaching the commit.
    if (r.rows() != 1)
        throw db::Error(QStringLiteral("O produto não foi encontrado para gravar."), QString());
    TValoresProduto gravado;
    // The caller gets lower-case column names with each value as text, or an invalid QVariant for
    // a null, and not the types it passed in.
    for (int c = 0; c < r.columns(); ++c)
        gravado.insert(r.columnName(c).toLower(), r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)));
    const QString codigo = r.text(0, QStringLiteral("codigo"));
    // The logs use the row that came back from the write rather than the values handed over, so
    // they record what was saved.
    const Decimal estoque = r.decimalOr(0, QStringLiteral("estoque"));
    // With 10 before and 12 saved, the row holds 10, 12 and "Alterado - Tinha 10 alterou para 12".
    // On an add the earlier stock is 0, so an opening stock of 5 is logged and one of 0 is not.
    if (estoque != contexto.Estoque_ant) {
        conexao.exec(
            QStringLiteral(
                "insert into produtos_estoque (codigo_produto, nome_produto, un, data, qtd_antiga, "
                "qtd_nova, motivo, nome_usuario, justificativa) values (:pCod, :pNome, :pUn, :pData, "
                ":pAntiga, :pNova, :pMotivo, :pUsuario, :pJust)"),
            {{QStringLiteral("pCod"), codigo},
             {QStringLiteral("pNome"), r.text(0, QStringLiteral("nome"))},
             {QStringLiteral("pUn"), r.text(0, QStringLiteral("un"))},
             {QStringLiteral("pData"), Clock::today()},
             {QStringLiteral("pAntiga"), QVariant::fromValue(contexto.Estoque_ant)},
             {QStringLiteral("pNova"), QVariant::fromValue(estoque)},
             {QStringLiteral("pMotivo"), MotivoAlteracaoEstoque(contexto.Estoque_ant, estoque)},
             {QStringLiteral("pUsuario"), usuario.left(30)},
             // the column holds 250 characters: a longer text would lose the whole save
             {QStringLiteral("pJust"), contexto.Justificativa.left(250)}});
    }
    const Decimal vista = r.decimalOr(0, QStringLiteral("preco_vista"));
    // Only the cash price is logged here; a change of the cost or credit price alone adds no row.
    if (vista != contexto.altera_valor) {
        conexao.exec(
            QStringLiteral("insert into alteracao_preco (codigo_produto, data, preco_anterior, preco_atual, "
                           "usuario) values (:pCod, :pData, :pAnterior, :pAtual, :pUsuario)"),
            {{QStringLiteral("pCod"), codigo},
             {QStringLiteral("pData"), Clock::today()},
             {QStringLiteral("pAnterior"), QVariant::fromValue(contexto.altera_valor)},
             {QStringLiteral("pAtual"), QVariant::fromValue(vista)},
             {QStringLiteral("pUsuario"), usuario.left(30)}});
    }
    // Runs before the commit, so an error while updating the kits also undoes the product and both
    // log rows.
    if (AtualizaPrecoKits())
        AtualizaPrecoKits()(conexao, codigo.toLongLong(), contexto);
    t.commit();
    return gravado;
}

// Looks first at each size and colour row, then at the product as a whole, and returns at the
// first kind of document found. The message therefore lists entries or sales, not both, and
// another refusal may follow once those are removed.
QString RecusaExclusaoProduto(db::Connection& conexao, qint64 codigo) {
    const db::Params cod{{QStringLiteral("wCOD"), codigo}};
    const db::Result grade = conexao.exec(
        QStringLiteral("SELECT PG.PK, PG.CODIGO_TAMANHO, PG.QTD, PG.CODIGO_COR FROM PRODUTO_GRADE PG "
                       "WHERE PG.CODIGO_PRODUTO =:nCOD ORDER BY PG.PK"),
        {{QStringLiteral("nCOD"), codigo}});
    for (int i = 0; i < grade.rows(); ++i) {
        // A missing colour or size is passed as null. In SQL an equality with null is never true,
        // so such a row finds nothing in this loop and relies on the product-wide queries further
        // down.
        const auto codigoOuNulo = [&](const char* coluna) {
            const auto c = grade.integer(i, QString::fromLatin1(coluna));
            return c ? QVariant(*c) : QVariant();
        };
        // Both queries below name exactly these three parameters. The connection refuses one that
        // a statement does not use, which is why the product-wide queries have their own list.
        const db::Params p{{QStringLiteral("wCOD"), codigo},
                           {QStringLiteral("wCOR"), codigoOuNulo("codigo_cor")},
                           {QStringLiteral("wTAM"), codigoOuNulo("codigo_tamanho")}};
        const db::Result entradas = conexao.exec(
            QStringLiteral(
                "select numero from entrad_grade where codigo_produto =:wCOD and codigo_cor =:wCOR and "
                "codigo_tamanho =:wTAM"),
            p);
        if (!entradas.isEmpty())
            return QStringLiteral("Existe entrada(s) desta grade, impossivel excluir!\rPara continuar "
                                  "estorne e exclua a "
                                  "entrada! Nº Entrada(s) .: ") +
                   NumerosDocumentos(entradas);
        const db::Result vendas = conexao.exec(
            QStringLiteral(
                "select numero from vendas_grade where codigo_produto =:wCOD and codigo_cor =:wCOR and "
                "codigo_tamanho =:wTAM"),
            p);
        if (!vendas.isEmpty())
            return QStringLiteral(
                       "Existe venda(s) desta grade, impossivel excluir!\rPara continuar estorne e exclua a "
                       "venda! Nº Venda(s) .: ") +
                   NumerosDocumentos(vendas);
    }
    // Covers documents that recorded the product without a size or colour, and products that have
    // no such rows at all.
    const db::Result entradas =
        conexao.exec(QStringLiteral("select numero from entrad2 where codigo_produto =:wCOD "), cod);
    if (!entradas.isEmpty())
        return QStringLiteral(
                   "Existe entrada(s) deste produto, impossivel excluir!\rPara continuar estorne e exclua a "
                   "entrada! Nº Entrada(s) .: ") +
               NumerosDocumentos(entradas);
    const db::Result vendas =
        conexao.exec(QStringLiteral("select numero from vendas2 where codigo_produto =:wCOD "), cod);
    if (!vendas.isEmpty())
        return QStringLiteral(
                   "Existe venda(s) deste produto, impossivel excluir!\rPara continuar estorne e exclua a "
                   "venda! Nº Venda(s) .: ") +
               NumerosDocumentos(vendas);
    // Empty means that no entry or sale was found; other references show up only when the database
    // refuses the deletion itself.
    return QString();
}

// Does not check for entries or sales, so RecusaExclusaoProduto has to be called first and its
// answer respected.
void ExcluiProduto(db::Connection& conexao, qint64 codigo) {
    const db::Params p{{QStringLiteral("nCOD"), codigo}};
    db::Transaction t(conexao, db::Isolation::ReadCommitted);
    // The dependent rows go before the product, so they no longer refer to it when its own row is
    // deleted. If that last deletion fails, the commit is not reached and these rows stay.
    conexao.exec(QStringLiteral("DELETE FROM produtos_estoque where codigo_produto =:nCOD"), p);
    conexao.exec(QStringLiteral("DELETE FROM produto_grade where codigo_produto =:nCOD"), p);
    ExcluiRegistro(conexao, QStringLiteral("produtos"), QStringLiteral("codigo"), codigo);
    t.commit();
}
