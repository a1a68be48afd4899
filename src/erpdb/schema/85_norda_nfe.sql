-- Schema NORDA_NFE: invoices, incoming (from suppliers and returns) and outgoing (to clients),
-- as far as the history of a box refers to them.

-- An incoming invoice, found by its number and series. ESPECIE is the invoice kind.
CREATE TABLE NORDA_NFE.NOTA_ENTRADA (
    ID_NOTA_ENTRADA                 NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    NUMERO_NOTA                     NUMBER(10),
    SERIE                           VARCHAR2(5),
    ESPECIE                         VARCHAR2(10),
    CATEGORIA                       VARCHAR2(60),
    CODIGO_ENTIDADE                 NUMBER(10),
    DATA_EMISSAO                    DATE,
    CONSTRAINT PK_NOTA_ENTRADA PRIMARY KEY (ID_NOTA_ENTRADA)
);
COMMENT ON TABLE NORDA_NFE.NOTA_ENTRADA IS 'Incoming invoices registered for receptions and returns';
CREATE INDEX NORDA_NFE.IX_NOTA_ENTRADA_NUMERO ON NORDA_NFE.NOTA_ENTRADA (NUMERO_NOTA, SERIE);

-- An outgoing invoice of an order. DATA_CRIACAO_NFE is when its electronic invoice was created,
-- DATA_CANCELAMENTO when that was cancelled.
CREATE TABLE NORDA_NFE.NOTA_SAIDA (
    ID_NOTA_SAIDA                   NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    NUMERO_NOTA                     NUMBER(10),
    SERIE                           VARCHAR2(5),
    ESPECIE                         VARCHAR2(10),
    CATEGORIA                       VARCHAR2(60),
    CODIGO_CLIENTE                  NUMBER(10),
    ID_PEDIDO                       NUMBER(10),
    DATA_EMISSAO                    DATE,
    DATA_CRIACAO_NFE                DATE,
    DATA_CANCELAMENTO               DATE,
    CONSTRAINT PK_NOTA_SAIDA PRIMARY KEY (ID_NOTA_SAIDA)
);
COMMENT ON TABLE NORDA_NFE.NOTA_SAIDA IS 'Outgoing invoices of orders, with their electronic invoice dates';
CREATE INDEX NORDA_NFE.IX_NOTA_SAIDA_PEDIDO ON NORDA_NFE.NOTA_SAIDA (ID_PEDIDO);
