#include "shell/ConfigSistema.h"

#include "shell/funcoes_mensagens.h"

#include <QDir>

using tulvar::db::Connection;
using tulvar::db::identifier;
using tulvar::db::Params;

QString MensagemSemParametrosNota() {
    return QStringLiteral(
        "Parametros Gerais não setados para está estação, Verificar! em Configurações Parametros Gerais!");
}

namespace {
QString Pasta(const QString& base, const QString& relativa) {
    return QDir::cleanPath(base + QLatin1Char('/') + relativa);
}

} // namespace

void GravaColuna(Connection& conexao, const TParametros& row, const QString& coluna, const QString& valor) {
    Params p = {{QStringLiteral("pValor"), valor},
                {QStringLiteral("pEst"), row.text(QStringLiteral("estacao"))}};
    QString where = QStringLiteral("estacao = :pEst");
    if (row.hasColumn(QStringLiteral("loja"))) {
        where += QStringLiteral(" and loja = :pLoja");
        p.append({QStringLiteral("pLoja"), row.text(QStringLiteral("loja"))});
    }
    conexao.exec(
        QStringLiteral("update parametros_nota set %1 = :pValor where %2").arg(identifier(coluna), where), p);
}

void CarregaParametrosNota(Connection& conexao, TParametros& ParametrosNFE, const QString& estacao,
                           const QString& pastaExecutavel, TConfigSistema& identidade,
                           TComponentesFiscais& componentes) {
    if (ParametrosNFE.isEmpty()) {
        conexao.exec(QStringLiteral("insert into parametros_nota (estacao) values (:pEst)"),
                     {{QStringLiteral("pEst"), NumeroEstacao(estacao)}});
        ParametrosNFE.reopen();
        Alerta(MensagemSemParametrosNota());
    }
    const TParametros& r = ParametrosNFE;
    auto t = [&r](const char* c) { return r.text(QLatin1String(c)); };

    identidade.NomeEmpresa = t("emitente_nomefantasia");
    auto& d = identidade.DadosAdicionais;
    d.EndEmpresa = t("emitente_logradouro") + QLatin1Char(',') + t("emitente_numero");
    d.BairroEmpresa = t("emitente_bairro");
    d.CgcEmpresa = t("emitente_cnpj");
    d.IeEmpresa = t("emitente_ie");
    d.CidadeEmpresa = t("emitente_cidade");
    d.EstadoEmpresa = t("emitente_uf");
    d.TelefoneEmpresa = t("emitente_telefone");

    // Default folders beside the program for the columns left empty.
    bool gravou = false;
    const struct {
        const char* coluna;
        const char* pasta;
    } padroes[] = {{"geral_pathsalvar", "arquivos/logs"},
                   {"geral_pathnfe", "arquivos/gerados"},
                   {"geral_pathschema", "arquivos/schemas"}};
    QString pathSalvar = t("geral_pathsalvar"), pathNFe = t("geral_pathnfe"),
            pathSchema = t("geral_pathschema");
    QString* valores[] = {&pathSalvar, &pathNFe, &pathSchema};
    for (int i = 0; i < 3; ++i) {
        const QString coluna = QLatin1String(padroes[i].coluna);
        if (!r.hasColumn(coluna) || !valores[i]->trimmed().isEmpty())
            continue;
        *valores[i] = Pasta(pastaExecutavel, QLatin1String(padroes[i].pasta));
        GravaColuna(conexao, r, coluna, *valores[i]);
        gravou = true;
    }
    if (!QDir(pathNFe).exists() || pathNFe.trimmed().isEmpty()) {
        pathNFe = Pasta(pastaExecutavel, QStringLiteral("Arquivos"));
        QDir().mkpath(pathNFe);
        if (r.hasColumn(QStringLiteral("geral_pathnfe"))) {
            GravaColuna(conexao, r, QStringLiteral("geral_pathnfe"), pathNFe);
            gravou = true;
        }
    }
    for (const char* sub : {"Transmitidas", "Canceladas", "Inutilizados", "CartaCorrecao", "Dpec", "PDF"})
        QDir().mkpath(Pasta(pathNFe, QLatin1String(sub)));
    if (gravou)
        ParametrosNFE.reopen();

    auto& nfe = componentes.ACBrNFe1;
    if (!t("webservice_UF").trimmed().isEmpty())
        nfe.UF = t("webservice_UF").trimmed();
    nfe.Ambiente = r.integer(QStringLiteral("webservice_ambiente")).value_or(0) != 0
                       ? TAmbienteFiscal::Homologacao
                       : TAmbienteFiscal::Producao;
    const QString versao = t("webservice_versao").trimmed();
    nfe.VersaoLayout = (versao == QLatin1String("2.00") || versao == QLatin1String("3.00") ||
                        versao == QLatin1String("3.10"))
                           ? versao
                           : QStringLiteral("4.00");
    nfe.Tls12 = nfe.VersaoLayout == QLatin1String("4.00");
    nfe.SalvarArquivos = r.flag(QStringLiteral("geral_salvar")).value_or(false);
    nfe.PathSalvar = pathSalvar;
    nfe.PathNFe = pathNFe;
    nfe.PathSchemas = pathSchema;

    auto& cte = componentes.ACBrCTe1;
    cte.PathSchemas = Pasta(pastaExecutavel, QStringLiteral("CTe/SchemasCTe"));
    QDir().mkpath(cte.PathSchemas);
    cte.Ambiente = r.integer(QStringLiteral("cte_ambiente")).value_or(0) != 0 ? TAmbienteFiscal::Homologacao
                                                                              : TAmbienteFiscal::Producao;

    auto& danfe = componentes.ACBrNFeDANFeRL1;
    danfe.TamanhoFonte = t("danfe_tamanho_fonte");
    danfe.MostrarPreview = t("danfe_mostrar_preview") == QLatin1String("S");
    danfe.Impressora = t("danfe_impressora_padrao");

    auto& mail = componentes.ACBrMail1;
    mail.Host = t("email_host");
    mail.Port = t("email_port");
    mail.Username = t("email_user");
    mail.From = t("email_user");
    mail.Password = t("email_pass");
    mail.FromName = t("emitente_nomefantasia");
    const bool seguro = r.hasColumn(QStringLiteral("email_ssl")) && !r.isNull(QStringLiteral("email_ssl")) &&
                        t("email_ssl").trimmed() == QLatin1String("0");
    mail.SetSSL = seguro;
    mail.SetTLS = seguro;
}
