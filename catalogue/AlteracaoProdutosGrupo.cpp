/*
 * Builds and runs one bulk change of produtos from a filter and a set of optional new values. The
 * same filter drives the preview select and the update, so both pick rows by the same rule.
 * ChecaAlteracao has to pass before SqlAlteracaoProdutos is called, because the builder writes the
 * values as they come. AplicaAlteracaoProdutos then executes the finished statement under a table
 * lock and answers the number of rows changed.
 */
#include "catalogue/AlteracaoProdutosGrupo.h"

#include "shell/funcoes_sql.h"

#include <QStringList>

using tulvar::Decimal;

// A field counts as soon as its optional is engaged, whatever it holds: a ticked cost of zero is
// not empty here and is refused later, by ChecaAlteracao.
bool CamposAlteracao::vazio() const {
    return !un && !custo && !ml && !preco_vista && !juros && !preco_prazo && !preco_gelado && !marca &&
           !grupo && !subgrupo && !fornecedor && !ncm && !perfilNfe && !perfilSat && !promocao && !origem;
}

namespace {
// The filter's condition and parameters of the product set.
QString condicao(const FiltroAlteracao& f, tulvar::db::Params& p) {
    // In promotion mode the end date alone selects the rows; group, subgroup and brand are
    // ignored.
    if (f.promocao) {
        // Named apart from :data_fim, which the update uses for the new date, so the old and the
        // new date can stand in one statement.
        p.append({QStringLiteral("filtro_data_fim"), f.dataPromocao});
        return QStringLiteral(" data_fim_promocao = :filtro_data_fim ");
    }
    QString s;
    // A subgroup narrows the set only under a group. With group 3 and brand 9 the text is "
    // codigo_grupo = :pgrupo and codigo_marca = :CMarca". The text stays empty when neither group
    // nor brand is set, so a caller needs one of the two.
    if (f.grupo) {
        s = QStringLiteral(" codigo_grupo = :pgrupo");
        p.append({QStringLiteral("pgrupo"), *f.grupo});
        if (f.subgrupo) {
            s += QStringLiteral(" and codigo_subgrupo = :psubgrupo");
            p.append({QStringLiteral("psubgrupo"), *f.subgrupo});
        }
        if (f.marca) {
            // The update calls the new brand :wMarca and the filter calls the old one :CMarca;
            // sharing a name would mix them up when products of one brand are moved to another.
            s += QStringLiteral(" and codigo_marca = :CMarca");
            p.append({QStringLiteral("CMarca"), *f.marca});
        }
    } else if (f.marca) {
        s = QStringLiteral(" codigo_marca = :CFMarca");
        p.append({QStringLiteral("CFMarca"), *f.marca});
    }
    return s;
}
// False for an unset value as well as for zero or less, so it can test the optional promotion
// price directly.
bool positivo(const std::optional<Decimal>& d) {
    return d && *d > Decimal();
}
QVariant dec(const Decimal& d) {
    return QVariant::fromValue(d);
}
} // namespace

std::optional<SqlAlteracao> SqlPreviewAlteracao(const FiltroAlteracao& f) {
    SqlAlteracao s;
    if (f.promocao) {
        s.sql = QStringLiteral("select * from produtos where data_fim_promocao = :pData");
        s.params = {{QStringLiteral("pData"), f.dataPromocao}};
        return s;
    }
    // A subgroup alone is not enough, since condicao would return no text for it and the where
    // clause would have nothing to test.
    if (!f.grupo && !f.marca)
        return std::nullopt;
    s.sql = QStringLiteral("select * from produtos where ") + condicao(f, s.params) +
            QStringLiteral(" order by codigo");
    return s;
}

// Stops at the first refusal, so the order of the tests decides which message appears and which
// editor takes the focus. Outside promotion mode novoFim is not looked at.
std::optional<RecusaAlteracao> ChecaAlteracao(const FiltroAlteracao& f, const CamposAlteracao& c,
                                              const std::optional<QDate>& novoFim) {
    using R = RecusaAlteracao;
    // The ticked fields are not examined in this mode, because the update then writes nothing but
    // the new end date.
    if (f.promocao) {
        if (!novoFim || !novoFim->isValid())
            return R{QStringLiteral("Favor Informe a Data da Prorrogação da Promoção!"),
                     QStringLiteral("data_fim")};
        return std::nullopt;
    }
    if (c.vazio())
        return R{QStringLiteral("Selecione ao menos um campo para alterar!"), QStringLiteral("AlterarUN")};
    if (c.un && c.un->trimmed().isEmpty())
        return R{QStringLiteral("Selecione a unidade de medida para continuar!"), QStringLiteral("un")};
    if (c.custo && !positivo(c.custo))
        return R{QStringLiteral("Informe o custo para continuar!"), QStringLiteral("custo")};
    if (c.ml && !positivo(c.ml))
        return R{QStringLiteral("Informe a margem de lucro para continuar!"), QStringLiteral("ml")};
    if (c.preco_vista && !positivo(c.preco_vista))
        return R{QStringLiteral("Informe o preço à vista para continuar!"), QStringLiteral("preco_vista")};
    if (c.preco_prazo && !positivo(c.preco_prazo))
        return R{QStringLiteral("Informe o preço à prazo para continuar!"), QStringLiteral("preco_prazo")};
    if (c.preco_gelado && !positivo(c.preco_gelado))
        return R{QStringLiteral("Informe o preço gelado para continuar!"), QStringLiteral("preco_gelado")};
    // A CodigoNome starts with code 0, so a ticked brand with nothing chosen fails here; group,
    // subgroup and supplier follow the same rule.
    if (c.marca && c.marca->codigo <= 0)
        return R{QStringLiteral("Selecione a marca para continuar!"), QStringLiteral("marca")};
    if (c.grupo && c.grupo->codigo <= 0)
        return R{QStringLiteral("Selecione o grupo para continuar!"), QStringLiteral("grupo")};
    if (c.subgrupo && c.subgrupo->codigo <= 0)
        return R{QStringLiteral("Selecione o subgrupo para continuar!"), QStringLiteral("subgrupo")};
    if (c.fornecedor && c.fornecedor->codigo <= 0)
        return R{QStringLiteral("Informe o fornecedor para continuar!"), QStringLiteral("codigo_fornecedor")};
    // Only the length is tested, and blanks count towards the eight characters.
    if (c.ncm && c.ncm->size() != 8)
        return R{QStringLiteral("Informe o ncm para continuar!"), QStringLiteral("NCM")};
    if (c.perfilNfe && *c.perfilNfe <= 0)
        return R{QStringLiteral("Informe o perfil fiscal nfe para continuar!"),
                 QStringLiteral("PerfilFiscalNFE")};
    if (c.perfilSat && *c.perfilSat <= 0)
        return R{QStringLiteral("Informe o perfil fiscal sat para continuar!"),
                 QStringLiteral("PerfilFiscalSAT")};
    if (c.promocao) {
        // Both dates must be valid before they are compared, as an invalid QDate has no useful
        // place in the order.
        if (!c.promocao->inicio.isValid())
            return R{QStringLiteral("Favor Informe a Data inicial da Promoção"),
                     QStringLiteral("data_inicio")};
        if (!c.promocao->fim.isValid())
            return R{QStringLiteral("Favor Informe a Data final da Promoção"), QStringLiteral("data_fim")};
        // Equal dates pass, so a promotion may last a single day: 10 May to 10 May is accepted.
        if (c.promocao->inicio > c.promocao->fim)
            return R{QStringLiteral("A data final da promoção deve ser maior que a data inicial"),
                     QStringLiteral("data_inicio")};
        if (!positivo(c.promocao->preco))
            return R{QStringLiteral("Favor Informe o Preço da Promoção"), QStringLiteral("preco_promocao")};
    }
    if (c.origem && c.origem->trimmed().isEmpty())
        return R{QStringLiteral("Informe a origem para continuar!"), QStringLiteral("Origem")};
    return std::nullopt;
}

SqlAlteracao SqlAlteracaoProdutos(const FiltroAlteracao& f, const CamposAlteracao& c,
                                  const std::optional<QDate>& novoFim) {
    SqlAlteracao s;
    if (f.promocao) {
        // This assignment replaces the whole list, so it must come before condicao appends the
        // filter's date. An unset novoFim would become an invalid QDate, a case ChecaAlteracao
        // refuses beforehand.
        s.params = {{QStringLiteral("data_fim"), novoFim.value_or(QDate())}};
        s.sql = QStringLiteral("update produtos  set data_fim_promocao = :data_fim where ") +
                condicao(f, s.params);
        return s;
    }
    QStringList a;
    // Adds the assignment and its parameter in one step, so no placeholder in the SET list is left
    // without a value.
    const auto set = [&](const QString& atribuicao, const QString& nome, const QVariant& valor) {
        a << atribuicao;
        s.params.append({nome, valor});
    };
    if (c.un)
        set(QStringLiteral("un = :wUN"), QStringLiteral("wUN"), *c.un);
    if (c.custo)
        set(QStringLiteral("Custo = :wCusto"), QStringLiteral("wCusto"), dec(*c.custo));
    if (c.ml)
        set(QStringLiteral("ML = :wML"), QStringLiteral("wML"), dec(*c.ml));
    if (c.preco_vista)
        set(QStringLiteral("Preco_Vista = :wPreco_Vista"), QStringLiteral("wPreco_Vista"),
            dec(*c.preco_vista));
    if (c.juros)
        set(QStringLiteral("Juros = :wJuros"), QStringLiteral("wJuros"), dec(*c.juros));
    if (c.preco_prazo)
        set(QStringLiteral("Preco_Prazo = :wPreco_Prazo"), QStringLiteral("wPreco_Prazo"),
            dec(*c.preco_prazo));
    if (c.preco_gelado)
        set(QStringLiteral("Preco_Gelado = :wPreco_Gelado"), QStringLiteral("wPreco_Gelado"),
            dec(*c.preco_gelado));
    // Products hold the brand's code and its name in separate columns; changing one alone would
    // leave the row contradicting itself. Group, subgroup and supplier are written in pairs for
    // the same reason.
    if (c.marca) {
        set(QStringLiteral("codigo_Marca = :wMarca"), QStringLiteral("wMarca"), c.marca->codigo);
        set(QStringLiteral("Nome_Marca = :nMarca"), QStringLiteral("nMarca"), c.marca->nome);
    }
    if (c.grupo) {
        set(QStringLiteral("codigo_Grupo = :wGrupo"), QStringLiteral("wGrupo"), c.grupo->codigo);
        set(QStringLiteral("Grupo = :nGrupo"), QStringLiteral("nGrupo"), c.grupo->nome);
        // The subgroup is written only together with a new group.
        if (c.subgrupo) {
            set(QStringLiteral("codigo_SubGrupo = :wSubGrupo"), QStringLiteral("wSubGrupo"),
                c.subgrupo->codigo);
            set(QStringLiteral("SubGrupo = :nSubGrupo"), QStringLiteral("nSubGrupo"), c.subgrupo->nome);
        }
    }
    if (c.fornecedor) {
        set(QStringLiteral("codigo_fornecedor = :wcodigo_fornecedor"), QStringLiteral("wcodigo_fornecedor"),
            c.fornecedor->codigo);
        set(QStringLiteral("nome_fornecedor = :wnome_fornecedor"), QStringLiteral("wnome_fornecedor"),
            c.fornecedor->nome);
    }
    if (c.ncm)
        set(QStringLiteral("NCM = :wNCM"), QStringLiteral("wNCM"), *c.ncm);
    if (c.perfilNfe)
        set(QStringLiteral("codigo_perfil_fiscal = :wCPF"), QStringLiteral("wCPF"), *c.perfilNfe);
    if (c.perfilSat)
        set(QStringLiteral("codigo_perfil_fiscal_sat = :wCPFS"), QStringLiteral("wCPFS"), *c.perfilSat);
    // The three promotion columns change together. The price is an optional inside the ticked
    // promotion, hence the fallback to zero; after ChecaAlteracao it is present and positive.
    if (c.promocao) {
        set(QStringLiteral("data_inicio_promocao = :wDI"), QStringLiteral("wDI"), c.promocao->inicio);
        set(QStringLiteral("data_fim_promocao =:wDF"), QStringLiteral("wDF"), c.promocao->fim);
        set(QStringLiteral("preco_promocao = :wPP"), QStringLiteral("wPP"),
            dec(c.promocao->preco.value_or(Decimal())));
    }
    if (c.origem)
        set(QStringLiteral("classifica_origem = :wO"), QStringLiteral("wO"), *c.origem);
    // With unit and cost ticked for one group this gives "update produtos  set un = :wUN,Custo =
    // :wCusto WHERE  codigo_grupo = :pgrupo", the parameters following in that same order. At
    // least one assignment is needed for a valid statement.
    s.sql = QStringLiteral("update produtos  set ") + a.join(QStringLiteral(",")) +
            QStringLiteral(" WHERE ") + condicao(f, s.params);
    return s;
}

qint64 AplicaAlteracaoProdutos(tulvar::db::Connection& conexao, const SqlAlteracao& s,
                               const std::function<void()>& antesDoCommit) {
    tulvar::db::Transaction t(conexao, tulvar::db::Isolation::Serializable);
    // Taken before the update and held until the transaction ends: other writers of the table
    // wait, while plain reads go on.
    ExecuteSQL(QStringLiteral("LOCK TABLE PRODUTOS IN SHARE ROW EXCLUSIVE MODE"), conexao);
    const qint64 n = conexao.exec(s.sql, s.params).affected();
    // An exception from the callback leaves before the commit, so the change is not kept.
    if (antesDoCommit)
        antesDoCommit();
    // The count is returned only after the commit succeeds, so a caller that receives it knows the
    // change is stored.
    t.commit();
    return n;
}
