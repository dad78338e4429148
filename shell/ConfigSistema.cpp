/*
 * Turns the station's fiscal settings row into the company identity and the component settings
 * held in memory, completing the row on the way. The load first makes sure that a row exists, then
 * settles the folders in the database and on disk, and only then fills the components. A folder
 * that cannot be created therefore stops it with the identity already filled and the components
 * untouched. Columns are written by direct updates beside the open row set, which has to be
 * reopened before it shows them.
 */
#include "shell/ConfigSistema.h"

#include "platform/core/Failure.h"
#include "platform/core/Segredo.h"
#include "shell/funcoes_mensagens.h"

#include <QDir>

using tulvar::Failure;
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

// The column name cannot be a bound parameter, so it goes through `identifier` into the statement,
// while the value and the keys are bound.
void GravaColuna(Connection& conexao, const TParametros& row, const QString& coluna, const QString& valor) {
    Params p = {{QStringLiteral("pValor"), valor},
                {QStringLiteral("pEst"), row.text(QStringLiteral("estacao"))}};
    QString where = QStringLiteral("estacao = :pEst");
    // The store narrows the update only when the row has that column; otherwise the station alone
    // selects what is written.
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
    // The new row carries only its station number. Reopening comes before any read below, and
    // after the warning the load goes on with this nearly empty row.
    if (ParametrosNFE.isEmpty()) {
        conexao.exec(QStringLiteral("insert into parametros_nota (estacao) values (:pEst)"),
                     {{QStringLiteral("pEst"), NumeroEstacao(estacao)}});
        ParametrosNFE.reopen();
        Alerta(MensagemSemParametrosNota());
    }
    // A reference, not a copy: reads after the later reopen go to the same object.
    const TParametros& r = ParametrosNFE;
    auto t = [&r](const char* c) { return r.text(QLatin1String(c)); };

    identidade.NomeEmpresa = t("emitente_nomefantasia");
    auto& d = identidade.DadosAdicionais;
    // Joined without a space: "Rua A" and "10" give "Rua A,10".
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
    // Parallel to `padroes`: the index ties each local path to its column and default folder, so
    // both lists must keep the same order.
    QString* valores[] = {&pathSalvar, &pathNFe, &pathSchema};
    for (int i = 0; i < 3; ++i) {
        const QString coluna = QLatin1String(padroes[i].coluna);
        // Blanks alone count as empty. A column that the row does not have is skipped, and its
        // local path gets no default here.
        if (!r.hasColumn(coluna) || !valores[i]->trimmed().isEmpty())
            continue;
        *valores[i] = Pasta(pastaExecutavel, QLatin1String(padroes[i].pasta));
        // The local path was changed too, because the open row still holds the old value and the
        // code below works from the local one.
        GravaColuna(conexao, r, coluna, *valores[i]);
        gravou = true;
    }
    // A stored folder that does not exist is replaced, not created: the path becomes "Arquivos"
    // beside the program and is written back to the row. The blank test is needed because `QDir`
    // takes an empty path as the current directory, which exists.
    if (!QDir(pathNFe).exists() || pathNFe.trimmed().isEmpty()) {
        pathNFe = Pasta(pastaExecutavel, QStringLiteral("Arquivos"));
        QDir().mkpath(pathNFe);
        if (r.hasColumn(QStringLiteral("geral_pathnfe"))) {
            GravaColuna(conexao, r, QStringLiteral("geral_pathnfe"), pathNFe);
            gravou = true;
        }
    }
    // `mkpath` also succeeds when the folder is already there, so repeated loads pass.
    for (const char* sub : {"Transmitidas", "Canceladas", "Inutilizados", "CartaCorrecao", "Dpec", "PDF"})
        if (!QDir().mkpath(Pasta(pathNFe, QLatin1String(sub))))
            throw Failure(
                QStringLiteral("A pasta %1 não pôde ser criada.").arg(Pasta(pathNFe, QLatin1String(sub))));
    // One reopen serves both places that write columns above.
    if (gravou)
        ParametrosNFE.reopen();

    auto& nfe = componentes.ACBrNFe1;
    // A blank state leaves whatever the component already had.
    if (!t("webservice_UF").trimmed().isEmpty())
        nfe.UF = t("webservice_UF").trimmed();
    // Null and 0 select Producao, and any other number Homologacao.
    nfe.Ambiente = r.integer(QStringLiteral("webservice_ambiente")).value_or(0) != 0
                       ? TAmbienteFiscal::Homologacao
                       : TAmbienteFiscal::Producao;
    // Every stored version, the retired ones included, is built on 4.00.
    nfe.VersaoLayout = QStringLiteral("4.00");
    nfe.Tls12 = true;
    // Comparing the optional itself keeps null apart from 0: 0 turns saving on, while null and 1
    // leave it off.
    nfe.SalvarArquivos = r.integer(QStringLiteral("geral_salvar")) == std::optional<qint64>(0);
    nfe.PathLogs = pathSalvar.trimmed();
    nfe.PathSalvar = QString(pathNFe + QStringLiteral("/Gerados")).trimmed();
    nfe.PathSchemas = pathSchema.trimmed();
    nfe.ArquivosSalvar = true;
    nfe.EmissaoPathNFe = true;
    nfe.SepararPorMes = true;
    nfe.AdicionarLiteral = false;
    nfe.PathNFe = Pasta(pathNFe, QStringLiteral("Transmitidas"));
    nfe.PathEvento = Pasta(pathNFe, QStringLiteral("Canceladas"));
    nfe.PathInu = Pasta(pathNFe, QStringLiteral("Inutilizados"));
    nfe.PathPDF = Pasta(pathNFe, QStringLiteral("PDF"));

    auto& cte = componentes.ACBrCTe1;
    // These schemas lie under the program's folder, whatever `geral_pathnfe` says.
    cte.PathSchemas = Pasta(pastaExecutavel, QStringLiteral("CTe/SchemasCTe"));
    if (!QDir().mkpath(cte.PathSchemas))
        throw Failure(QStringLiteral("A pasta %1 não pôde ser criada.").arg(cte.PathSchemas));
    cte.Ambiente = r.integer(QStringLiteral("cte_ambiente")).value_or(0) != 0 ? TAmbienteFiscal::Homologacao
                                                                              : TAmbienteFiscal::Producao;

    auto& danfe = componentes.ACBrNFeDANFeRL1;
    danfe.TamanhoFonteRazaoSocial = t("danfe_tamanho_fonte");
    danfe.TamanhoFonteDemaisCampos = t("danfe_tamanho_fonte");
    danfe.MostrarPreview = t("danfe_mostrar_preview") == QLatin1String("S");
    danfe.Impressora = t("danfe_impressora_padrao");

    auto& mail = componentes.ACBrMail1;
    mail.Host = t("email_host");
    mail.Port = t("email_port");
    mail.Username = t("email_user");
    mail.From = t("email_user");
    // The column keeps the protected form; the mailer needs the password itself.
    mail.Password = tulvar::RevelaSegredo(t("email_pass")).value_or(QString());
    mail.FromName = t("emitente_nomefantasia");
    // Only a stored "0" turns on both flags; a missing column, null or "1" turns both off.
    const bool seguro = r.hasColumn(QStringLiteral("email_ssl")) && !r.isNull(QStringLiteral("email_ssl")) &&
                        t("email_ssl").trimmed() == QLatin1String("0");
    mail.SetSSL = seguro;
    mail.SetTLS = seguro;
    mail.ReadingConfirmation = false;
    mail.UseThread = false;
}
