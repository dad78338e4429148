#pragma once

// The correction letters of an authorised NF-e, without the window: each attempt kept in
// `correcao_nfe` with its sequence number, the letter sent to the authority and its answer
// recorded, and a registered letter's event printed, saved as PDF and mailed.

#include "nfe/EmailNFe.h"
#include "nfe/SaidasNFe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tulvar::nfe {

// The note a letter corrects, with its customer.
struct NotaCartaCorrecao {
    qint64 numero = 0;
    int loja = 1;
    QString chave;       // trimmed
    QString razaoSocial; // the customer's `nome`
    QString cpfCnpj;     // CPF for a person, CNPJ otherwise
};
// Throws Failure when the note is not there.
NotaCartaCorrecao LeNotaCartaCorrecao(db::Connection& c, const NotaNFe& nota);

// The next sequence number of the note's letters in its store: the largest kept plus one (1 for
// the first).
int SequenciaCartaCorrecao(db::Connection& c, int loja, const QString& chave);

// "110110" + key + the sequence as two digits + "-procEventoNFe.xml".
QString NomeArquivoCartaCorrecao(const QString& chave, int sequencia);
// <pathNFe>/CartaCorrecao/<yyyyMM of emissao>/<nome>.
QString CaminhoCartaCorrecao(const QString& pathNFe, const QDate& emissao, const QString& nome);

// "O Texto da Correção deve ter no minimo 15 caracteres"
QString MensagemCorrecaoCurta();

// What the send needs of the settings row.
struct ConfigCartaCorrecao {
    QString cnpj; // `emitente_cnpj`; the event's organ is the key's state
};

struct ResultadoCartaCorrecao {
    enum class Tipo { TextoCurto, Registrada, Recusada } tipo = Tipo::Recusada;
    qint64 pk = 0;
    int sequencia = 0;
    QString mensagem; // the authority's reason, or the short text's message
};

// "Transmitir CC-e": the attempt is kept first as its own row, numbered under the note's lock, so
// that it counts for the next number whatever follows; a text of 14 characters or fewer goes no
// further; otherwise the letter is signed and sent and a 135 completes the row. A failed exchange
// throws, the row kept. `texto`'s line breaks become blanks (the layout's text is one line).
ResultadoCartaCorrecao TransmiteCartaCorrecao(db::Connection& c, const NotaCartaCorrecao& nota,
                                              const QString& texto, const QDate& hoje,
                                              const ConfigCartaCorrecao& cfg,
                                              const std::function<fiscal::ClienteNFe()>& cliente);

// A letter's event: its stored text when it has one, else its file; "Arquivo não encontrado,
// favor entre em contato com o seu programador" (Failure) when neither.
struct EventoCartaCorrecaoLido {
    QByteArray xml;
    QString arquivo; // the event file's path (empty for a letter never registered)
    bool doTexto = false;
};
EventoCartaCorrecaoLido LeEventoCartaCorrecao(db::Connection& c, int loja, qint64 pk, const QString& pathNFe);

// "Imprimir": the letter's printout to the DANFE's printer or the preview.
void ImprimeCartaCorrecao(db::Connection& c, int loja, qint64 pk, const ConfigSaidasNFe& cfg,
                          QWidget* parent = nullptr);
// "Gerar PDF": the printout as <pasta>/<file name>.pdf; returns the file.
QString SalvaPdfCartaCorrecao(db::Connection& c, int loja, qint64 pk, const ConfigSaidasNFe& cfg,
                              const QString& pasta);
// "Enviar Email": the event file written first when only the text holds it, then mailed as the
// attachment with the settings' subject and body.
void EnviaCartaCorrecaoPorEmail(db::Connection& c, int loja, qint64 pk, const QString& destino,
                                const ConfigSaidasNFe& cfg, const ConfigEmailNFe& email);

} // namespace tulvar::nfe
