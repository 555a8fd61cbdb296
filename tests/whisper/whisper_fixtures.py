#!/usr/bin/python3
"""Test fixtures for the Whisper recogniser, independent of the C++ code.

  model OUT [options]            writes a small model with random weights in the ggml layout
                                 (--logits: with the same logits at every decoding step)
  tensor MODEL NAME OUT          writes one tensor of a model, expanded to float32
  reference MODEL AUDIO OUTDIR   computes, with NumPy in double precision, the log-mel input,
                                 the encoder output and the logits and tokens of greedy decoding

Audio files are raw little-endian float32 samples at 16 kHz. The reference writes raw
little-endian arrays: mel.f32 (bins x 3000), encoder.f32 (1500 x width), logits.f32
(steps x vocabulary: the logits after the forced tokens, then after each decoded token but
the last), tokens.i32 (the decoded tokens, ending with the end token when it came; decoding
stops at a timestamp that reaches the end of the audio).
"""

import argparse
import math
import struct
import sys

import numpy as np

SAMPLE_RATE = 16000
N_FFT = 400
HOP = 160
WINDOW_FRAMES = 3000
AUDIO_CTX = 1500
QUANT_BLOCK = 32
MAX_INITIAL_TIMESTAMP = 50  # 1.00 s

TYPE_CODES = {"f32": 0, "f16": 1, "q4_0": 2, "q4_1": 3, "q5_0": 6, "q5_1": 7, "q8_0": 8}
TYPE_NAMES = {code: name for name, code in TYPE_CODES.items()}
BLOCK_BYTES = {"q4_0": 18, "q4_1": 20, "q5_0": 22, "q5_1": 24, "q8_0": 34}
VOCAB_SIZES = {"en": 51864, "multi": 51865, "v3": 51866}

# Tokens with fixed ids that the tests rely on: Devanagari split inside its characters.
NAMASTE = "नमस्ते".encode("utf-8")
FIXED_TOKENS = {
    256: b" hello",
    257: b" world",
    300: NAMASTE[0:2],
    301: NAMASTE[2:5] + NAMASTE[5:6],
    302: NAMASTE[6:12],
    303: NAMASTE[12:],
}


# ---------------------------------------------------------------------------------------------
# Writing


def slaney_mel_filters(bins):
    """Triangular filters on the Slaney mel scale, area-normalised, bins x 201."""

    def hz_to_mel(f):
        f = np.asarray(f, dtype=np.float64)
        linear = 3.0 * f / 200.0
        log_part = 15.0 + np.log(np.maximum(f, 1e-9) / 1000.0) / (np.log(6.4) / 27.0)
        return np.where(f >= 1000.0, log_part, linear)

    def mel_to_hz(m):
        m = np.asarray(m, dtype=np.float64)
        linear = 200.0 * m / 3.0
        log_part = 1000.0 * np.exp((np.log(6.4) / 27.0) * (m - 15.0))
        return np.where(m >= 15.0, log_part, linear)

    freqs = np.linspace(0, SAMPLE_RATE / 2, N_FFT // 2 + 1)
    points = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(8000.0), bins + 2))
    filters = np.zeros((bins, N_FFT // 2 + 1))
    for i in range(bins):
        low, centre, high = points[i], points[i + 1], points[i + 2]
        rising = (freqs - low) / (centre - low)
        falling = (high - freqs) / (high - centre)
        filters[i] = np.maximum(0.0, np.minimum(rising, falling)) * 2.0 / (high - low)
    return filters.astype(np.float32)


def vocabulary(count, rng):
    tokens = [bytes([i]) for i in range(256)]
    used = set(tokens)
    while len(tokens) < count:
        index = len(tokens)
        if index in FIXED_TOKENS:
            token = FIXED_TOKENS[index]
        else:
            length = int(rng.integers(1, 8))
            token = (" " if rng.random() < 0.6 else "").encode() + bytes(
                rng.integers(97, 123, size=length).astype(np.uint8))
            if token in used:
                token += b"%d" % index
        used.add(token)
        tokens.append(token)
    return tokens


def quantize(values, kind):
    """Rows of float32 values as blocks of the given quantized type."""
    blocks = values.reshape(-1, QUANT_BLOCK).astype(np.float64)

    def as_bytes(array, dtype):
        return np.ascontiguousarray(array.astype(dtype)).view(np.uint8).reshape(len(blocks), -1)

    if kind == "q8_0":
        d = np.abs(blocks).max(axis=1) / 127.0
        safe = np.where(d > 0, d, 1.0)
        q = np.round(blocks / safe[:, None])
        return np.concatenate([as_bytes(d, "<f2"), as_bytes(q, np.int8)], axis=1).tobytes()
    bits = 5 if kind.startswith("q5") else 4
    levels = (1 << bits) - 1
    if kind.endswith("_1"):
        low = blocks.min(axis=1)
        d = (blocks.max(axis=1) - low) / levels
        safe = np.where(d > 0, d, 1.0)
        q = np.clip(np.round((blocks - low[:, None]) / safe[:, None]), 0, levels)
        parts = [as_bytes(d, "<f2"), as_bytes(low, "<f2")]
    else:
        offset = 1 << (bits - 1)
        d = np.abs(blocks).max(axis=1) / offset
        safe = np.where(d > 0, d, 1.0)
        q = np.clip(np.round(blocks / safe[:, None]) + offset, 0, levels)
        parts = [as_bytes(d, "<f2")]
    q = q.astype(np.uint32)
    if bits == 5:
        high = ((q >> 4) & 1) << np.arange(32, dtype=np.uint32)
        parts.append(as_bytes(high.sum(axis=1, dtype=np.uint32), "<u4"))
    parts.append(as_bytes((q[:, :16] & 0xF) | ((q[:, 16:] & 0xF) << 4), np.uint8))
    return np.concatenate(parts, axis=1).tobytes()


def fix_logits(tensors, n_vocab, width, spec):
    """Makes the decoder give the same logits at every step, whatever the audio and tokens:
    its final norm outputs the first unit vector, so a token's logit is the first component
    of its embedding. spec: FIRST[-LAST]:VALUE,... (later items win); other tokens get 0."""
    column = np.zeros(n_vocab, dtype=np.float32)
    for item in spec.split(","):
        tokens, value = item.split(":")
        first, _, last = tokens.partition("-")
        column[int(first):int(last or first) + 1] = float(value)
    arrays = {name: data for name, data, _ in tensors}
    arrays["decoder.ln.weight"][:] = 0.0
    arrays["decoder.ln.bias"][:] = np.eye(1, width, dtype=np.float32)[0]
    arrays["decoder.token_embedding.weight"][:, 0] = column


def write_model(args):
    rng = np.random.default_rng(args.seed)
    n_vocab = VOCAB_SIZES[args.vocab]
    multilingual = n_vocab > 51864
    ordinary = 50257 if multilingual else 50256
    width, heads, layers, text_layers = args.width, args.heads, args.layers, args.text_layers
    hidden = args.hidden or 4 * width

    tensors = []  # (name, array in PyTorch shape, stored type)

    def add(name, shape, scale, kind=None, centre=0.0):
        data = (centre + rng.standard_normal(shape) * scale).astype(np.float32)
        tensors.append((name, data, kind))

    def linear(prefix, rows, cols, bias=True, gain=1.0):
        add(prefix + ".weight", (rows, cols), gain / math.sqrt(cols))
        if bias:
            add(prefix + ".bias", (rows,), 0.1)

    def norm(prefix, n):
        add(prefix + ".weight", (n,), 0.1, centre=1.0)
        add(prefix + ".bias", (n,), 0.1)

    def attention(prefix):
        linear(prefix + ".query", width, width)
        linear(prefix + ".key", width, width, bias=False)
        linear(prefix + ".value", width, width)
        linear(prefix + ".out", width, width)

    add("encoder.positional_embedding", (AUDIO_CTX, width), 0.3)
    add("encoder.conv1.weight", (width, args.mels, 3), 1.0 / math.sqrt(3 * args.mels))
    add("encoder.conv1.bias", (width,), 0.1)
    add("encoder.conv2.weight", (width, width, 3), 1.0 / math.sqrt(3 * width))
    add("encoder.conv2.bias", (width,), 0.1)
    for i in range(layers):
        p = "encoder.blocks.%d" % i
        attention(p + ".attn")
        norm(p + ".attn_ln", width)
        linear(p + ".mlp.0", hidden, width)
        linear(p + ".mlp.2", width, hidden)
        norm(p + ".mlp_ln", width)
    norm("encoder.ln_post", width)
    # A strong decoder feed-forward path and position signal keep the tied token embedding
    # from simply repeating the last token, so that decoding visits varied tokens.
    add("decoder.positional_embedding", (args.text_ctx, width), 1.0)
    add("decoder.token_embedding.weight", (n_vocab, width), 1.0)
    for i in range(text_layers):
        p = "decoder.blocks.%d" % i
        attention(p + ".attn")
        norm(p + ".attn_ln", width)
        attention(p + ".cross_attn")
        norm(p + ".cross_attn_ln", width)
        linear(p + ".mlp.0", hidden, width)
        linear(p + ".mlp.2", width, hidden, gain=10.0)
        norm(p + ".mlp_ln", width)
    norm("decoder.ln", width)
    if args.logits:
        fix_logits(tensors, n_vocab, width, args.logits)

    with open(args.out, "wb") as out:
        ftype = TYPE_CODES[args.type] + (2000 if args.type.startswith("q") else 0)
        out.write(struct.pack("<12i", 0x67676D6C, n_vocab, AUDIO_CTX, width, heads, layers,
                              args.text_ctx, width, heads, text_layers, args.mels, ftype))
        filters = slaney_mel_filters(args.mels)
        out.write(struct.pack("<2i", *filters.shape))
        out.write(filters.astype("<f4").tobytes())
        tokens = vocabulary(ordinary, rng)[:args.tokens]
        out.write(struct.pack("<i", len(tokens)))
        for token in tokens:
            out.write(struct.pack("<i", len(token)) + token)
        for name, data, _ in tensors:
            if name in ("encoder.conv1.bias", "encoder.conv2.bias"):
                data = data.reshape(-1, 1)
            # Like the published files: vectors and positions in f32, convolutions in f16.
            is_vector = data.ndim < 2 or "bias" in name or name.endswith("positional_embedding")
            if args.type == "f32" or is_vector:
                kind = "f32"
            elif args.type == "f16" or data.ndim != 2 or data.shape[-1] % QUANT_BLOCK:
                kind = "f16"
            else:
                kind = args.type
            dims = list(reversed(data.shape))
            encoded = name.encode()
            out.write(struct.pack("<3i", len(dims), len(encoded), TYPE_CODES[kind]))
            out.write(struct.pack("<%di" % len(dims), *dims))
            out.write(encoded)
            if kind == "f32":
                out.write(data.astype("<f4").tobytes())
            elif kind == "f16":
                out.write(data.astype("<f2").tobytes())
            else:
                out.write(quantize(data, kind))


# ---------------------------------------------------------------------------------------------
# Reading


def dequantize(raw, kind, count):
    if kind == "f32":
        return np.frombuffer(raw, "<f4", count).astype(np.float64)
    if kind == "f16":
        return np.frombuffer(raw, "<f2", count).astype(np.float64)
    size = BLOCK_BYTES[kind]
    blocks = np.frombuffer(raw, np.uint8, count // QUANT_BLOCK * size).reshape(-1, size)
    d = blocks[:, 0:2].copy().view("<f2").astype(np.float64)
    if kind == "q8_0":
        q = blocks[:, 2:].view(np.int8).astype(np.float64)
        return (q * d).reshape(-1)
    has_min = kind.endswith("_1")
    m = blocks[:, 2:4].copy().view("<f2").astype(np.float64) if has_min else 0.0
    start = 4 if has_min else 2
    if kind.startswith("q5"):
        high = blocks[:, start:start + 4].copy().view("<u4").astype(np.uint64)
        start += 4
    qs = blocks[:, start:start + 16].astype(np.int64)
    q = np.concatenate([qs & 0xF, qs >> 4], axis=1)
    if kind.startswith("q5"):
        shifts = np.arange(32, dtype=np.uint64)
        q = q | (((high >> shifts) & 1).astype(np.int64) << 4)
    if not has_min:
        q = q - (16 if kind.startswith("q5") else 8)
    return (q * d + m).reshape(-1)


class Model:
    def __init__(self, path):
        data = open(path, "rb").read()
        pos = 0

        def ints(n):
            nonlocal pos
            values = struct.unpack_from("<%di" % n, data, pos)
            pos += 4 * n
            return values

        header = ints(12)
        assert header[0] == 0x67676D6C
        (self.n_vocab, self.audio_ctx, self.width, self.heads, self.layers, self.text_ctx,
         text_width, self.text_heads, self.text_layers, self.mels, self.ftype) = header[1:]
        bins, frequencies = ints(2)
        self.filters = np.frombuffer(data, "<f4", bins * frequencies, pos).astype(
            np.float64).reshape(bins, frequencies)
        pos += 4 * bins * frequencies
        (count,) = ints(1)
        self.tokens = []
        for _ in range(count):
            (length,) = ints(1)
            self.tokens.append(data[pos:pos + length])
            pos += length
        self.tensors = {}
        while pos < len(data):
            n_dims, name_length, code = ints(3)
            dims = ints(n_dims)
            name = data[pos:pos + name_length].decode()
            pos += name_length
            kind = TYPE_NAMES[code]
            count = int(np.prod(dims))
            if kind in ("f32", "f16"):
                size = count * (4 if kind == "f32" else 2)
            else:
                size = count // QUANT_BLOCK * BLOCK_BYTES[kind]
            values = dequantize(data[pos:pos + size], kind, count)
            pos += size
            self.tensors[name] = values.reshape(tuple(reversed(dims)))
        self.multilingual = self.n_vocab > 51864
        languages = self.n_vocab - 51765 - (1 if self.multilingual else 0)
        shift = languages - 98 if self.multilingual else 0
        self.eot = 50256 + (1 if self.multilingual else 0)
        self.sot = self.eot + 1
        self.translate = 50357 + shift
        self.transcribe = 50358 + shift
        self.no_timestamps = 50362 + shift
        self.timestamp_begin = 50363 + shift

    def t(self, name):
        return self.tensors[name]


# ---------------------------------------------------------------------------------------------
# The reference computation


def log_mel(model, audio):
    padded = np.concatenate([audio.astype(np.float64), np.zeros(30 * SAMPLE_RATE)])
    reflected = np.pad(padded, N_FFT // 2, mode="reflect")
    frames = 1 + (len(reflected) - N_FFT) // HOP
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(N_FFT) / N_FFT)
    index = np.arange(N_FFT)[None, :] + HOP * np.arange(frames)[:, None]
    spectrum = np.fft.rfft(reflected[index] * window, axis=1)
    power = np.abs(spectrum[:-1]) ** 2
    mel = model.filters @ power.T
    log_spec = np.log10(np.maximum(mel, 1e-10))
    floor = log_spec.max() - 8.0
    log_spec = (np.maximum(log_spec, floor) + 4.0) / 4.0
    silence = (max(-10.0, floor) + 4.0) / 4.0
    return log_spec, silence


def mel_window(log_spec, silence, start, count):
    window = np.full((log_spec.shape[0], WINDOW_FRAMES), silence)
    window[:, :count] = log_spec[:, start:start + count]
    return window


def gelu(x):
    return 0.5 * x * (1.0 + np.vectorize(math.erf)(x / math.sqrt(2.0)))


def layer_norm(x, gamma, beta):
    mean = x.mean(axis=-1, keepdims=True)
    variance = ((x - mean) ** 2).mean(axis=-1, keepdims=True)
    return (x - mean) / np.sqrt(variance + 1e-5) * gamma + beta


def half(x):
    return x.astype(np.float16).astype(np.float64)


def attend(q, k, v, heads, causal_offset=None):
    rows, width = q.shape
    head_width = width // heads
    out = np.zeros_like(q)
    for h in range(heads):
        cols = slice(h * head_width, (h + 1) * head_width)
        scores = q[:, cols] @ k[:, cols].T / math.sqrt(head_width)
        if causal_offset is not None:
            visible = causal_offset + np.arange(rows)[:, None] + 1
            scores = np.where(np.arange(k.shape[0])[None, :] < visible, scores, -np.inf)
        scores = np.exp(scores - scores.max(axis=1, keepdims=True))
        scores /= scores.sum(axis=1, keepdims=True)
        out[:, cols] = scores @ v[:, cols]
    return out


def conv(x, weight, bias, stride):
    """x: channels x frames; weight: out x in x 3; padding 1."""
    padded = np.pad(x, ((0, 0), (1, 1)))
    frames = (x.shape[1] + stride - 1) // stride
    out = np.zeros((weight.shape[0], frames))
    for k in range(3):
        out += weight[:, :, k] @ padded[:, k:k + stride * frames:stride]
    return out + bias.reshape(-1, 1)


def encode(model, mel):
    t = model.t
    x = gelu(conv(mel, t("encoder.conv1.weight"), t("encoder.conv1.bias"), 1))
    x = gelu(conv(x, t("encoder.conv2.weight"), t("encoder.conv2.bias"), 2)).T
    x = x + t("encoder.positional_embedding")
    for i in range(model.layers):
        p = "encoder.blocks.%d." % i
        h = layer_norm(x, t(p + "attn_ln.weight"), t(p + "attn_ln.bias"))
        q = h @ t(p + "attn.query.weight").T + t(p + "attn.query.bias")
        k = h @ t(p + "attn.key.weight").T
        v = h @ t(p + "attn.value.weight").T + t(p + "attn.value.bias")
        a = attend(q, k, v, model.heads)
        x = x + a @ t(p + "attn.out.weight").T + t(p + "attn.out.bias")
        h = layer_norm(x, t(p + "mlp_ln.weight"), t(p + "mlp_ln.bias"))
        h = gelu(h @ t(p + "mlp.0.weight").T + t(p + "mlp.0.bias"))
        x = x + h @ t(p + "mlp.2.weight").T + t(p + "mlp.2.bias")
    return layer_norm(x, t("encoder.ln_post.weight"), t("encoder.ln_post.bias"))


class Decoder:
    """Keys and values are kept in half precision, as the recogniser keeps them."""

    def __init__(self, model, encoded):
        self.model = model
        t = model.t
        self.cross = []
        for i in range(model.text_layers):
            p = "decoder.blocks.%d.cross_attn." % i
            k = half(encoded @ t(p + "key.weight").T)
            v = half(encoded @ t(p + "value.weight").T + t(p + "value.bias"))
            self.cross.append((k, v))
        self.keys = [np.zeros((0, model.width)) for _ in range(model.text_layers)]
        self.values = [np.zeros((0, model.width)) for _ in range(model.text_layers)]

    def forward(self, tokens):
        """Logits of every given token's position."""
        t = self.model.t
        offset = self.keys[0].shape[0]
        x = t("decoder.token_embedding.weight")[tokens] + \
            t("decoder.positional_embedding")[offset:offset + len(tokens)]
        for i in range(self.model.text_layers):
            p = "decoder.blocks.%d." % i
            h = layer_norm(x, t(p + "attn_ln.weight"), t(p + "attn_ln.bias"))
            q = h @ t(p + "attn.query.weight").T + t(p + "attn.query.bias")
            k = half(h @ t(p + "attn.key.weight").T)
            v = half(h @ t(p + "attn.value.weight").T + t(p + "attn.value.bias"))
            self.keys[i] = np.concatenate([self.keys[i], k])
            self.values[i] = np.concatenate([self.values[i], v])
            a = attend(q, self.keys[i], self.values[i], self.model.text_heads, offset)
            x = x + a @ t(p + "attn.out.weight").T + t(p + "attn.out.bias")
            h = layer_norm(x, t(p + "cross_attn_ln.weight"), t(p + "cross_attn_ln.bias"))
            q = h @ t(p + "cross_attn.query.weight").T + t(p + "cross_attn.query.bias")
            a = attend(q, *self.cross[i], self.model.text_heads)
            x = x + a @ t(p + "cross_attn.out.weight").T + t(p + "cross_attn.out.bias")
            h = layer_norm(x, t(p + "mlp_ln.weight"), t(p + "mlp_ln.bias"))
            h = gelu(h @ t(p + "mlp.0.weight").T + t(p + "mlp.0.bias"))
            x = x + h @ t(p + "mlp.2.weight").T + t(p + "mlp.2.bias")
        x = layer_norm(x, t("decoder.ln.weight"), t("decoder.ln.bias"))
        return x @ t("decoder.token_embedding.weight").T


def filter_logits(model, logits, sampled, timestamps):
    """Greedy decoding's token rules: no special tokens (whether or not the model has languages),
    no blank or end token first, and the timestamp rules, with the first timestamp at most
    1.00 s."""
    logits = logits.copy()
    logits[model.sot:model.no_timestamps] = -np.inf
    if not sampled:
        logits[[model.tokens.index(b" "), model.eot]] = -np.inf
    begin = model.timestamp_begin
    if not timestamps:
        logits[model.no_timestamps:] = -np.inf
        return logits
    logits[model.no_timestamps] = -np.inf
    last_ts = len(sampled) >= 1 and sampled[-1] >= begin
    penultimate_ts = len(sampled) < 2 or sampled[-2] >= begin
    if last_ts:
        if penultimate_ts:
            logits[begin:] = -np.inf
        else:
            logits[:model.eot] = -np.inf
    stamps = [s for s in sampled if s >= begin]
    if stamps:
        limit = stamps[-1] if (last_ts and not penultimate_ts) else stamps[-1] + 1
        logits[begin:limit] = -np.inf
    if not sampled:
        logits[:begin] = -np.inf
        logits[begin + MAX_INITIAL_TIMESTAMP + 1:] = -np.inf
    finite = logits[begin:][np.isfinite(logits[begin:])]
    if finite.size:
        top = finite.max()
        timestamp_mass = top + np.log(np.exp(finite - top).sum())
        if timestamp_mass > logits[:begin].max():
            logits[:begin] = -np.inf
    return logits


def reference(args):
    model = Model(args.model)
    audio = np.fromfile(args.audio, "<f4")
    log_spec, silence = log_mel(model, audio)
    content = min(WINDOW_FRAMES, (len(audio) + HOP - 1) // HOP)
    mel = mel_window(log_spec, silence, 0, content)
    encoded = encode(model, mel)
    decoder = Decoder(model, encoded)

    forced = [model.sot]
    if model.multilingual:
        forced += [model.sot + 1 + args.language_index,
                   model.translate if args.translate else model.transcribe]
    if not args.timestamps:
        forced.append(model.no_timestamps)
    logits = decoder.forward(forced)[-1]
    all_logits, tokens = [logits], []
    for _ in range(args.steps):
        token = int(np.argmax(filter_logits(model, logits, tokens, args.timestamps)))
        begin = model.timestamp_begin
        if token >= begin and 2 * (token - begin) >= content:
            # The audio ends here: a closing timestamp is kept, at the end; an opening one is
            # dropped with its logits.
            if tokens and tokens[-1] < begin:
                tokens.append(begin + (content + 1) // 2)
            else:
                all_logits.pop()
            break
        tokens.append(token)
        if token == model.eot or len(tokens) == args.steps:
            break
        logits = decoder.forward([token])[-1]
        all_logits.append(logits)

    mel.astype("<f4").tofile(args.outdir + "/mel.f32")
    encoded.astype("<f4").tofile(args.outdir + "/encoder.f32")
    np.array(all_logits).astype("<f4").tofile(args.outdir + "/logits.f32")
    np.array(tokens, dtype="<i4").tofile(args.outdir + "/tokens.i32")


def dump_tensor(args):
    Model(args.model).t(args.name).astype("<f4").tofile(args.out)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    m = commands.add_parser("model")
    m.add_argument("out")
    m.add_argument("--vocab", choices=sorted(VOCAB_SIZES), default="en")
    m.add_argument("--mels", type=int, default=80)
    m.add_argument("--width", type=int, default=64)
    m.add_argument("--heads", type=int, default=2)
    m.add_argument("--layers", type=int, default=2)
    m.add_argument("--text-layers", type=int, default=2)
    m.add_argument("--text-ctx", type=int, default=448)
    m.add_argument("--type", choices=sorted(TYPE_CODES), default="f16")
    m.add_argument("--seed", type=int, default=1)
    m.add_argument("--hidden", type=int, default=0,
                   help="feed-forward width (default: four times the width)")
    m.add_argument("--tokens", type=int, default=None,
                   help="how many token strings to write (default: all ordinary tokens)")
    m.add_argument("--logits", help="fixed logits: FIRST[-LAST]:VALUE,...")
    d = commands.add_parser("tensor")
    d.add_argument("model")
    d.add_argument("name")
    d.add_argument("out")
    r = commands.add_parser("reference")
    r.add_argument("model")
    r.add_argument("audio")
    r.add_argument("outdir")
    r.add_argument("--steps", type=int, default=8)
    r.add_argument("--language-index", type=int, default=0)
    r.add_argument("--translate", action="store_true")
    r.add_argument("--timestamps", action="store_true")
    args = parser.parse_args()
    {"model": write_model, "tensor": dump_tensor, "reference": reference}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
