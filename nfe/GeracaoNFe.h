#pragma once

// Building, signing and storing the NF-e of a stored note (the editor's save and the file import
// call it), and the editor's closing question.

#include "nfe/MontagemNFe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/Certificado.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TFrmEmitirNFE;

namespace nfe {

// What the build takes from the station besides the database.
struct TAmbienteGeracaoNFe {
    int estacao = 1;
    std::function<tulvar::fiscal::CertificadoA1()> certificado; // the store's A1
    QString chaveIbpt;                                          // Fiscal.ini [IBPT] Chave
    std::function<QDateTime()> agora;          // the build's clock; default: the computer's, with its offset
    std::function<QString()> sorteiaCodigo;    // default: eight random digits
    std::function<void(const QString&)> aviso; // default: Alerta
    std::function<bool(const QString&)> pergunta; // default: Pergunta
};

struct TNFeGerada {
    int forma = 0;         // `geral_formaemissao`
    bool assinada = false; // DPEC builds and stops: nothing signed, nothing stored
    QString chave;
    QString nomeArquivo; // `nome_arquivo`
    QByteArray xml;      // the signed `NFe` element as stored
    QString arquivo;     // the file written under Gerados, empty when there is no NF-e folder
};

// Builds note `numero` of store `loja`, checks its totals, signs it (validated against the
// schemas first) and stores `arquivo_gerado`, `nome_arquivo` and `chave_nfe` in one statement,
// then writes the file Gerados/<nome_arquivo> under `geral_pathnfe`. Throws Failure; on failure
// nothing is stored.
TNFeGerada GeraNFe(tulvar::db::Connection& c, qint64 numero, int loja, const TAmbienteGeracaoNFe& a);

// The question after a build, by emission form; empty for DPEC (nothing is asked).
QString PerguntaGeracao(int forma);

// The editor's `GerarNFE`: builds the open note and asks; Yes sets `transmitirNFe` and closes
// the editor.
std::function<void(TFrmEmitirNFE&)> GeradorNFeEditor(TAmbienteGeracaoNFe a);

} // namespace nfe
