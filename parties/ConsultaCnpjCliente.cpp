/*
 * Handles both ends of the customer register's company lookup: the settings that say where to ask,
 * and the fitting of the answer to the customer table. Neither function keeps state, so each call
 * reads the INI file or the database catalogue afresh.
 */
#include "parties/ConsultaCnpjCliente.h"

#include "platform/core/IniFile.h"

#include <QDir>
#include <QHash>

using namespace tulvar;

net::ConfigConsultaCnpj LeConfigConsultaCnpj(const QString& pastaPrograma) {
    net::ConfigConsultaCnpj c;
    IniFile ini(QDir(pastaPrograma).filePath(QStringLiteral("ConsultaCNPJ.ini")));
    if (!ini.exists())
        return c;
    ini.load();
    const QString s = QStringLiteral("ConsultaCNPJ");
    c.endereco = ini.value(s, QStringLiteral("endereco")).trimmed();
    const QString raizes = ini.value(s, QStringLiteral("raizes_confiaveis")).trimmed();
    // A relative path is resolved against the program folder and an absolute one is kept. An empty
    // entry must skip this, as it would resolve to the folder itself.
    if (!raizes.isEmpty())
        c.arquivoRaizesConfiaveis = QDir(pastaPrograma).absoluteFilePath(raizes);
    return c;
}

DadosEmpresaCliente CortaParaClientes(db::Connection& conexao, DadosEmpresaCliente d) {
    const db::Result r = conexao.exec(
        QStringLiteral("SELECT column_name, character_maximum_length FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND table_name = 'clientes' "
                       "AND character_maximum_length IS NOT NULL"));
    QHash<QString, int> larguras;
    for (int i = 0; i < r.rows(); ++i)
        larguras.insert(r.text(i, 0).toLower(), int(r.integer(i, 1).value_or(0)));
    const auto corta = [&](QString& texto, const char* coluna) {
        // -1 stands for a column without a declared length, whose text stays whole. With a width
        // of 45, a text of 60 characters keeps its first 45.
        const int n = larguras.value(QString::fromLatin1(coluna), -1);
        if (n >= 0 && texto.size() > n)
            texto.truncate(n);
    };
    corta(d.nome, "nome");
    corta(d.fantasia, "fantasia");
    corta(d.endereco, "endereco");
    corta(d.numero, "numero");
    corta(d.complemento, "complemento");
    corta(d.bairro, "bairro");
    corta(d.cep, "cep");
    corta(d.uf, "nome_estado");
    corta(d.cidade, "nome_cidade");
    return d;
}
